/*
 * Builds the pixel buffer behind both kinds of texture; a zero or negative size or mip count is
 * raised to 1.
 */
#include "platform/render/RenderTexture.hpp"

#include <algorithm>

namespace mf {

// width_ and height_ are declared before pixels_, so the buffer is sized from the clamped values.
Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;  // opaque black
}

Texture2D::Texture2D(int width, int height, TextureFormat format, int mipmapCount, bool readable)
    : Texture(width, height), format_(format), mipmapCount_(std::max(1, mipmapCount)), readable_(readable) {}

RenderTexture::RenderTexture(int width, int height, RenderTextureFormat format, bool useMipMap)
    : Texture(width, height), format_(format), useMipMap_(useMipMap) {}

}  // namespace mf
