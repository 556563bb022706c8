/*
 * Draws into a plain array of RGB bytes, row by row from the top left, and writes it out as a PNG.
 * Shapes and glyphs all reach the pixels through Blend, which drops whatever falls outside the
 * image, so callers may draw across the edges. The font is looked up once per image, and text
 * calls fall back to an estimated width without it.
 */
#include "balance/ChartImage.hpp"

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace balance {
namespace {

const char* const FONT_FILES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

}  // namespace

// stbtt_fontinfo keeps a pointer into the font bytes, so both live together and `data` must not
// change after stbtt_InitFont.
struct ChartImage::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// Sizes below 1 become 1, so there is at least one pixel. The buffer is sized from the clamped
// members, which are declared before it and so initialised first.
ChartImage::ChartImage(int width, int height, Rgb background)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 3) {
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
    }
    for (const char* file : FONT_FILES) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        auto font = std::make_unique<Font>();
        font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Index 0 picks the first font of a .ttc collection and is also valid for a plain .ttf. A
        // file that does not parse gives way to the next.
        int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
        if (offset >= 0 && stbtt_InitFont(&font->info, font->data.data(), offset)) {
            font_ = std::move(font);
            break;
        }
    }
    // Shared by all images, so a run that draws many charts warns once.
    static bool warned = false;
    if (!font_ && !warned) {
        warned = true;
        std::fprintf(stderr, "balance: no TrueType font found (fonts-dejavu-core); charts have no labels\n");
    }
}

// Defined here because unique_ptr needs the complete Font type to delete it, and the header only
// declares it.
ChartImage::~ChartImage() = default;

Rgb ChartImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    size_t i = (static_cast<size_t>(y) * width_ + x) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void ChartImage::Blend(int x, int y, Rgb c, uint8_t alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha == 0) return;
    size_t i = (static_cast<size_t>(y) * width_ + x) * 3;
    auto mix = [alpha](uint8_t dst, uint8_t src) {
        // Adding 127 rounds to nearest. Alpha 255 gives exactly the source; black at alpha 128
        // over white gives 32512 / 255 = 127.
        return static_cast<uint8_t>((src * alpha + dst * (255 - alpha) + 127) / 255);
    };
    pixels_[i] = mix(pixels_[i], c.r);
    pixels_[i + 1] = mix(pixels_[i + 1], c.g);
    pixels_[i + 2] = mix(pixels_[i + 2], c.b);
}

void ChartImage::FillRect(int x, int y, int w, int h, Rgb color) {
    // Clipping first keeps the loops within the image, and a zero or negative size leaves them
    // empty.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) Blend(px, py, color, 255);
}

void ChartImage::FrameRect(int x, int y, int w, int h, Rgb color, int t) {
    FillRect(x, y, w, t, color);
    FillRect(x, y + h - t, w, t, color);
    FillRect(x, y, t, h, color);
    FillRect(x + w - t, y, t, h, color);
}

void ChartImage::Line(int x0, int y0, int x1, int y1, Rgb color) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    // Bresenham's algorithm: err tracks the distance from the ideal line in integers. From (0,0)
    // to (3,1) it sets (0,0), (1,0), (2,1) and (3,1), both ends included.
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        Blend(x0, y0, color, 255);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

int ChartImage::TextWidth(const std::string& text, int px) {
    // Guesses half the height per byte, so 5 letters at 12 px count as 30 and layouts still work
    // without a font.
    if (!font_) return static_cast<int>(text.size()) * px / 2;
    float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(px));
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font_->info, static_cast<unsigned char>(text[i]), &advance, &lsb);
        w += advance * scale;
        if (i + 1 < text.size())
            w += scale * stbtt_GetCodepointKernAdvance(&font_->info, static_cast<unsigned char>(text[i]),
                                                       static_cast<unsigned char>(text[i + 1]));
    }
    return static_cast<int>(std::ceil(w));
}

int ChartImage::Text(int x, int y, const std::string& text, int px, Rgb color) {
    if (!font_) return TextWidth(text, px);
    float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(px));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_->info, &ascent, &descent, &gap);
    // Glyph offsets are relative to the baseline, while y is the top of the text, so the ascent is
    // added.
    int baseline = y + static_cast<int>(std::lround(ascent * scale));
    float pen = static_cast<float>(x);
    for (size_t i = 0; i < text.size(); ++i) {
        int cp = static_cast<unsigned char>(text[i]);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmap(&font_->info, scale, scale, cp, &w, &h, &xoff, &yoff);
        // The pen stays fractional and each glyph is rounded on its own, so rounding errors do not
        // add up along the text.
        int left = static_cast<int>(std::lround(pen)) + xoff;
        for (int by = 0; by < h; ++by)
            for (int bx = 0; bx < w; ++bx) Blend(left + bx, baseline + yoff + by, color, bitmap[by * w + bx]);
        // stb allocates a bitmap per glyph, which must be released each time round.
        stbtt_FreeBitmap(bitmap, nullptr);
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font_->info, cp, &advance, &lsb);
        pen += advance * scale;
        if (i + 1 < text.size())
            pen += scale * stbtt_GetCodepointKernAdvance(&font_->info, cp, static_cast<unsigned char>(text[i + 1]));
    }
    return static_cast<int>(std::ceil(pen)) - x;
}

bool ChartImage::SavePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
}

Rgb ChartImage::Ramp(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // green (46,160,67) -> yellow (240,200,60) -> red (215,48,39)
    auto lerp = [](int a, int b, double k) { return static_cast<uint8_t>(std::lround(a + (b - a) * k)); };
    // Each half of the range is stretched to 0..1: t = 0.25 is halfway from green to yellow, (143,
    // 180, 64).
    if (t < 0.5) return {lerp(46, 240, t * 2), lerp(160, 200, t * 2), lerp(67, 60, t * 2)};
    return {lerp(240, 215, (t - 0.5) * 2), lerp(200, 48, (t - 0.5) * 2), lerp(60, 39, (t - 0.5) * 2)};
}

}  // namespace balance
