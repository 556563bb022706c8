/*
 * Copies pixels between the screen, render textures and new CPU textures. ReadScreen takes the
 * screen reader's rows when their length fits, and otherwise the software framebuffer, which is
 * created on first use and replaced when the screen size changes. Blit into a render texture and
 * then ReadPixels gives a readable copy of a texture at another size.
 */
#include "platform/render/TextureReadback.hpp"

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace mf {

TextureReadback& TextureReadback::Of(Engine& engine) {
    if (auto* readback = engine.FindModule<TextureReadback>()) return *readback;
    return engine.AddModule<TextureReadback>();
}

RenderTexture& TextureReadback::SoftwareFramebuffer(const Application& app) {
    // Clamped as the Texture constructor does: compared with a raw size of 0, the 1-pixel
    // framebuffer would never match and would be replaced, losing its content, at each call.
    if (!framebuffer_ || framebuffer_->width() != std::max(1, app.screenWidth) ||
        framebuffer_->height() != std::max(1, app.screenHeight))
        framebuffer_ = std::make_unique<RenderTexture>(app.screenWidth, app.screenHeight);
    return *framebuffer_;
}

Texture2D TextureReadback::ReadScreen(const Application& app, bool withAlpha) {
    TextureFormat format = withAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    if (reader_) {
        int w = 0, h = 0;
        std::vector<uint8_t> rows = reader_(w, h);
        // The rows become the texture's buffer as they are, so their length must be exact: 2x2
        // needs 16 bytes, for RGB24 too.
        if (w > 0 && h > 0 && rows.size() == static_cast<size_t>(w) * h * 4) {
            Texture2D shot(w, h, format);
            shot.pixels() = std::move(rows);
            return shot;
        }
        Log::Error("screen read-back gave " + std::to_string(rows.size()) + " bytes for " + std::to_string(w) + "x" +
                   std::to_string(h) + "; using the software framebuffer");
    }
    const RenderTexture& screen = SoftwareFramebuffer(app);
    Texture2D shot(screen.width(), screen.height(), format);
    shot.pixels() = screen.pixels();
    return shot;
}

void TextureReadback::Blit(const Texture& source, RenderTexture& target) {
    const int sw = source.width(), sh = source.height(), tw = target.width(), th = target.height();
    auto& out = target.pixels();
    for (int y = 0; y < th; ++y) {
        // The source texel under the centre of each target pixel.
        int sy = std::min(sh - 1, static_cast<int>((static_cast<int64_t>(y) * 2 + 1) * sh / (2 * th)));
        for (int x = 0; x < tw; ++x) {
            // From 4 texels to 2 pixels, x = 0 gives 1 * 4 / 4 = 1 and x = 1 gives 3 * 4 / 4 = 3.
            int sx = std::min(sw - 1, static_cast<int>((static_cast<int64_t>(x) * 2 + 1) * sw / (2 * tw)));
            std::memcpy(out.data() + (static_cast<size_t>(y) * tw + x) * 4, source.PixelAt(sx, sy), 4);
        }
    }
}

Texture2D TextureReadback::ReadPixels(const RenderTexture& source, int width, int height) {
    Texture2D out(width, height, TextureFormat::RGBA32);
    // Only the overlap is copied; what lies beyond the source stays opaque black.
    const int w = std::min(out.width(), source.width()), h = std::min(out.height(), source.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(out.pixels().data() + static_cast<size_t>(y) * out.width() * 4, source.PixelAt(0, y),
                    static_cast<size_t>(w) * 4);
    return out;
}

}  // namespace mf
