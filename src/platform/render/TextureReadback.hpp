#pragma once
// Getting pixels back from what the GPU holds: the screen as drawn, and textures drawn into
// render textures. A windowed client gives it a screen reader (glReadPixels of the finished
// frame); without one the screen is a software framebuffer of the screen's size, which headless
// runs and tests may draw into, and reads return what it holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/render/RenderTexture.hpp"

namespace mf {

class Engine;
struct Application;

class TextureReadback : public EngineModule {
public:
    // Fills width and height and returns RGBA rows from the top.
    using ScreenReader = std::function<std::vector<uint8_t>(int& width, int& height)>;

    // The engine's read-back; one without a screen reader is added if there is none.
    static TextureReadback& Of(Engine& engine);

    void SetScreenReader(ScreenReader reader) { reader_ = std::move(reader); }
    bool hasScreenReader() const { return static_cast<bool>(reader_); }

    // The whole screen as a texture without mip levels, RGBA32 or, without alpha, RGB24.
    Texture2D ReadScreen(const Application& app, bool withAlpha);
    // The software framebuffer, sized to the screen (cleared to opaque black when the size changes).
    RenderTexture& SoftwareFramebuffer(const Application& app);

    // Draws `source` stretched over `target` with point sampling.
    static void Blit(const Texture& source, RenderTexture& target);
    // The render texture's pixels from (0, 0) to (width, height) into a new RGBA32 texture.
    static Texture2D ReadPixels(const RenderTexture& source, int width, int height);

private:
    ScreenReader reader_;
    std::unique_ptr<RenderTexture> framebuffer_;
};

}  // namespace mf
