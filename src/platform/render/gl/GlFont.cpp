/*
 * Rasterises glyphs on demand with stb_truetype into one coverage image in memory and mirrors it
 * into two GL textures that take turns. Load has to succeed before glyphs or metrics are asked
 * for, since both fall back on the first face. Glyph packs new bitmaps into rows and marks those
 * rows as owed to both textures; Commit sends them to the texture not being drawn with and
 * switches to it. When the image is full, the cached quads are dropped and the generation count
 * rises, which tells holders of old quads to fetch them again.
 */
#include "platform/render/gl/GlFont.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/render/gl/GlApi.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf::gl {

// stb's font info points into the file's bytes, so both are kept together, on the heap, where
// growth of the face list does not move them.
struct GlFont::Face {
    std::string data;
    stbtt_fontinfo info{};
};

// Tried in this order: the first that loads becomes face 0, the source of line metrics and of the
// missing-glyph box.
static const char* const kFaceFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

GlFont::GlFont() = default;

GlFont::~GlFont() { Release(); }

// The faces stay loaded. The raised generation makes every label laid out before this count as
// stale.
void GlFont::Release() {
    if (textures_[0] && DeleteTextures) DeleteTextures(TEXTURES, textures_);
    for (unsigned& t : textures_) t = 0;
    current_ = 0;
    glyphs_.clear();
    ++generation_;
}

std::unique_ptr<GlFont::Face> GlFont::ReadFace(const std::string& file) {
    auto bytes = FileSystem::ReadAllBytes(file);
    if (!bytes) {
        Log::Warning("font " + file + " is missing: " + bytes.error().ToString());
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->data = std::move(*bytes);
    auto* data = reinterpret_cast<const unsigned char*>(face->data.data());
    // Index 0 picks the first font of a collection; a negative offset means the bytes hold no
    // font.
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
        Log::Warning("font " + file + " cannot be read");
        return nullptr;
    }
    return face;
}

// Faces are only ever appended, so an index stays valid as long as this object lives.
int GlFont::AddFace(const std::string& file) {
    if (auto it = faceOfFile_.find(file); it != faceOfFile_.end()) return it->second;
    auto face = ReadFace(file);
    if (!face) return -1;
    faces_.push_back(std::move(face));
    int index = static_cast<int>(faces_.size()) - 1;
    faceOfFile_.emplace(file, index);
    return index;
}

bool GlFont::Load() {
    for (const char* file : kFaceFiles) AddFace(file);
    if (faces_.empty()) {
        Log::Error("no font could be loaded; texts are not drawn");
        return false;
    }
    pixels_.assign(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0);
    Reset();
    GenTextures(TEXTURES, textures_);
    // Both textures start with the whole image, solid block included, so the rows Reset marked are
    // no longer owed.
    for (int i = 0; i < TEXTURES; ++i) {
        UploadTexture(textures_[i], GL_R8, ATLAS_SIZE, ATLAS_SIZE, GL_RED, pixels_.data());
        dirtyFrom_[i] = dirtyTo_[i] = 0;
    }
    current_ = 0;
    return true;
}

// Glyph index 0 is stb's answer for a missing glyph. A preferred face of -1 goes straight to the
// search.
int GlFont::FaceFor(uint32_t cp, int preferred) {
    if (preferred >= 0 && preferred < static_cast<int>(faces_.size()) &&
        stbtt_FindGlyphIndex(&faces_[static_cast<size_t>(preferred)]->info, static_cast<int>(cp)) != 0)
        return preferred;
    for (size_t i = 0; i < faces_.size(); ++i)
        if (stbtt_FindGlyphIndex(&faces_[i]->info, static_cast<int>(cp)) != 0) return static_cast<int>(i);
    return 0;  // the first face's missing-glyph box
}

float GlFont::Ascent(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&faces_[0]->info, &a, &d, &g);
    return a * stbtt_ScaleForPixelHeight(&faces_[0]->info, static_cast<float>(px));
}

float GlFont::Descent(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&faces_[0]->info, &a, &d, &g);
    return d * stbtt_ScaleForPixelHeight(&faces_[0]->info, static_cast<float>(px));
}

// The descent is negative, so subtracting it adds. With ascent 1900, descent -500, gap 0 and 24 px
// the scale is 0.01 and the line is 24 px high.
float GlFont::LineHeight(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&faces_[0]->info, &a, &d, &g);
    return (a - d + g) * stbtt_ScaleForPixelHeight(&faces_[0]->info, static_cast<float>(px));
}

// The solid block: texels 0..2 of rows 0..2, whole coverage, so that SOLID_UV (the middle of
// texel 1) reads whole coverage under linear filtering. Glyphs start at row 4, one empty row
// between them and the block.
static constexpr int SOLID_BLOCK = 3;

void GlFont::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (int y = 0; y < SOLID_BLOCK; ++y)
        for (int x = 0; x < SOLID_BLOCK; ++x) pixels_[static_cast<size_t>(y) * ATLAS_SIZE + x] = 255;
    penX_ = 1;
    penY_ = SOLID_BLOCK + 1;
    rowHeight_ = 0;
    MarkDirty(0, ATLAS_SIZE);
}

// Equal ends mean nothing is owed. Otherwise one range grows to cover both: [4, 20) and [30, 40)
// become [4, 40).
void GlFont::MarkDirty(int fromRow, int toRow) {
    for (int i = 0; i < TEXTURES; ++i) {
        if (dirtyFrom_[i] == dirtyTo_[i]) {
            dirtyFrom_[i] = fromRow;
            dirtyTo_[i] = toRow;
        } else {
            dirtyFrom_[i] = std::min(dirtyFrom_[i], fromRow);
            dirtyTo_[i] = std::max(dirtyTo_[i], toRow);
        }
    }
}

// The texture left behind keeps its own range and catches up at its next turn. If rows [4, 20) go
// to texture 1 now, texture 0 still owes them and gets them with whatever is added before the next
// switch.
void GlFont::Commit() {
    if (!textures_[0] || dirtyFrom_[current_] == dirtyTo_[current_]) return;
    const int next = (current_ + 1) % TEXTURES;
    if (dirtyFrom_[next] < dirtyTo_[next]) {
        BindTexture(GL_TEXTURE_2D, textures_[next]);
        PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        TexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyFrom_[next], ATLAS_SIZE, dirtyTo_[next] - dirtyFrom_[next],
                      GL_RED, GL_UNSIGNED_BYTE,
                      pixels_.data() + static_cast<size_t>(dirtyFrom_[next]) * ATLAS_SIZE);
    }
    dirtyFrom_[next] = dirtyTo_[next] = 0;
    current_ = next;
}

// The reference lasts only until the atlas is cleared, which a later call may do, so callers copy
// the quad.
const GlyphQuad& GlFont::Glyph(uint32_t cp, int px, int preferredFace) {
    const int faceIndex = FaceFor(cp, preferredFace);
    // Code point from bit 24 up, face in bits 16 to 23, size below: 'A' from face 1 at 24 px is
    // 0x41010018.
    uint64_t key = (static_cast<uint64_t>(cp) << 24) | (static_cast<uint64_t>(faceIndex & 0xff) << 16) |
                   static_cast<uint64_t>(px & 0xffff);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Face& face = *faces_[static_cast<size_t>(faceIndex)];
    float scale = stbtt_ScaleForPixelHeight(&face.info, static_cast<float>(px));
    int advance, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(cp), &advance, &lsb);
    stbtt_GetCodepointBitmapBox(&face.info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    GlyphQuad q{};
    q.advance = advance * scale;
    // Blank glyphs such as the space, and those 1024 texels or more across, keep only their
    // advance.
    if (w > 0 && h > 0 && w < ATLAS_SIZE / 2 && h < ATLAS_SIZE / 2) {
        // The empty texel left around each glyph keeps linear filtering from picking up its
        // neighbour.
        if (penX_ + w + 1 >= ATLAS_SIZE) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + h + 1 >= ATLAS_SIZE) {
            // Full: start over; what is on screen now is drawn again next frame.
            glyphs_.clear();
            Reset();
            ++generation_;
        }
        // Into the atlas's pixels; the textures get them at the next Commit.
        stbtt_MakeCodepointBitmap(&face.info, pixels_.data() + static_cast<size_t>(penY_) * ATLAS_SIZE + penX_, w,
                                  h, ATLAS_SIZE, scale, scale, static_cast<int>(cp));
        MarkDirty(penY_, penY_ + h);
        const float inv = 1.0f / ATLAS_SIZE;
        q.x0 = static_cast<float>(x0);
        q.x1 = static_cast<float>(x1);
        q.y0 = static_cast<float>(-y1);  // stb's y runs down
        q.y1 = static_cast<float>(-y0);
        q.u0 = penX_ * inv;
        q.u1 = (penX_ + w) * inv;
        q.v0 = (penY_ + h) * inv;
        q.v1 = penY_ * inv;
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
    }
    return glyphs_.emplace(key, q).first->second;
}

// A stray or cut-off sequence yields U+FFFD and moves on one byte, so the loop ends on any input.
// C3 A9 gives (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> GlFont::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size()) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), len = 2;
        else if ((c >> 4) == 14 && i + 2 < s.size())
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), len = 3;
        else if ((c >> 3) == 30 && i + 3 < s.size())
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F), len = 4;
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace mf::gl
