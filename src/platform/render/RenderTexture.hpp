#pragma once
// The engine's textures as the capture code sees them: a 2D texture with its pixels on the CPU
// (readable or not, with a mip-level count and a filter mode), and a render texture, a target
// that can be drawn into and read back. Pixels are 8-bit RGBA rows from the top whatever the
// declared format; the format says what the texture would hold on the GPU and which read-back
// paths apply. The types live together because they are only ever used together.
#include <cstdint>
#include <string_view>
#include <vector>

namespace mf {

enum class TextureFormat { RGBA32, RGB24, ARGB32, BGRA32, Alpha8, RGBAHalf };
enum class RenderTextureFormat { ARGB32, BGRA32, ARGBHalf, Depth, Default };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture {
public:
    virtual ~Texture() = default;
    virtual std::string_view TypeName() const = 0;
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
    // Level-0 pixels: width × height × 4 bytes, RGBA, rows from the top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    // The pixel at (x, y) from the top-left, as 4 bytes.
    const uint8_t* PixelAt(int x, int y) const { return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4; }

protected:
    Texture(int width, int height);

private:
    int width_;
    int height_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    std::vector<uint8_t> pixels_;
};

class Texture2D : public Texture {
public:
    // `mipmapCount` 1 means no mip levels; `readable` whether the CPU may read its pixels.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, int mipmapCount = 1,
              bool readable = true);

    std::string_view TypeName() const override { return "Texture2D"; }
    TextureFormat format() const { return format_; }
    int mipmapCount() const { return mipmapCount_; }
    bool isReadable() const { return readable_; }

private:
    TextureFormat format_;
    int mipmapCount_;
    bool readable_;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  bool useMipMap = false);

    std::string_view TypeName() const override { return "RenderTexture"; }
    RenderTextureFormat format() const { return format_; }
    bool useMipMap() const { return useMipMap_; }

private:
    RenderTextureFormat format_;
    bool useMipMap_;
};

}  // namespace mf
