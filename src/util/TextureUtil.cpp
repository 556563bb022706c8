#include "util/TextureUtil.hpp"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/render/RenderTexture.hpp"
#include "platform/render/TextureReadback.hpp"

namespace Orbel {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<TextureUtil::Bytes*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// `rgba` rows from the top, written with `components` of each pixel (3 drops alpha).
std::optional<TextureUtil::Bytes> Encode(const std::vector<uint8_t>& rgba, int width, int height, int components,
                                         TextureUtil::FileType type) {
    std::vector<uint8_t> packed;
    const uint8_t* data = rgba.data();
    if (components == 3) {
        packed.resize(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
            std::copy_n(rgba.data() + i * 4, 3, packed.data() + i * 3);
        data = packed.data();
    }
    TextureUtil::Bytes out;
    int ok = 0;
    if (type == TextureUtil::FileType::Png)
        ok = stbi_write_png_to_func(Append, &out, width, height, components, data, width * components);
    else if (type == TextureUtil::FileType::Jpeg)
        ok = stbi_write_jpg_to_func(Append, &out, width, height, components, data, TextureUtil::JPEG_QUALITY);
    else
        return std::nullopt;
    if (!ok) return std::nullopt;
    return out;
}

int ComponentsOf(mf::TextureFormat format) { return format == mf::TextureFormat::RGB24 ? 3 : 4; }

}  // namespace

mf::Routine TextureUtil::CoGetScreenshot(mf::Engine& engine, CoRetVal<std::optional<Bytes>>& retVal, bool withAlpha,
                                         int32_t waitFrameCount, FileType fileType) {
    for (int32_t i = 0; i < waitFrameCount; ++i) co_await mf::NextFrame();
    co_await mf::EndOfFrame();
    mf::Texture2D shot = mf::TextureReadback::Of(engine).ReadScreen(engine.application(), withAlpha);
    // The texture lives only for the encoding: nothing keeps a screenshot's pixels afterwards.
    retVal.Succeed(ConvertReadableTextureToFile(shot, fileType));
}

std::optional<TextureUtil::Bytes> TextureUtil::ConvertReadableTextureToFile(const mf::Texture2D& texture,
                                                                            FileType fileType) {
    return Encode(texture.pixels(), texture.width(), texture.height(), ComponentsOf(texture.format()), fileType);
}

std::optional<TextureUtil::Bytes> TextureUtil::ConvertToFile(const mf::Texture& texture, int32_t mipLevel,
                                                             FileType fileType) {
    if (mipLevel < 0) return std::nullopt;  // no such level (and no shift by a negative count)
    const int shift = std::min(mipLevel, 31);
    const int width = std::max(1, texture.width() >> shift);
    const int height = std::max(1, texture.height() >> shift);

    const auto* tex2d = dynamic_cast<const mf::Texture2D*>(&texture);
    const auto* rt = dynamic_cast<const mf::RenderTexture*>(&texture);
    if (!tex2d && !rt) return std::nullopt;  // neither kind is supported
    if (tex2d && tex2d->isReadable() && mipLevel == 0) return ConvertReadableTextureToFile(*tex2d, fileType);

    const bool readDirectly = rt && mipLevel == 0 &&
                              (rt->format() == mf::RenderTextureFormat::ARGB32 ||
                               rt->format() == mf::RenderTextureFormat::BGRA32);
    if (readDirectly) {
        mf::Texture2D read = mf::TextureReadback::ReadPixels(*rt, width, height);
        return ConvertReadableTextureToFile(read, fileType);
    }
    if (tex2d && tex2d->mipmapCount() <= mipLevel) return std::nullopt;
    // The copy path: the texture drawn with point sampling into a render texture of the
    // level's size, read back from there. The filter mode is put back afterwards; the render
    // texture is released when this returns.
    auto& source = const_cast<mf::Texture&>(texture);
    const mf::FilterMode filter = source.filterMode();
    source.SetFilterMode(mf::FilterMode::Point);
    mf::RenderTexture target(width, height, mf::RenderTextureFormat::ARGB32);
    mf::TextureReadback::Blit(source, target);
    source.SetFilterMode(filter);
    mf::Texture2D read = mf::TextureReadback::ReadPixels(target, width, height);
    return ConvertReadableTextureToFile(read, fileType);
}

std::vector<std::optional<TextureUtil::Bytes>> TextureUtil::ConvertAllLevelToFile(const mf::Texture& texture,
                                                                                  FileType fileType) {
    std::vector<std::optional<Bytes>> levels;
    for (int32_t level = 0, n = GetMipmapCount(texture); level < n; ++level)
        levels.push_back(ConvertToFile(texture, level, fileType));
    return levels;
}

int32_t TextureUtil::GetMipmapCount(const mf::Texture& texture) {
    if (const auto* tex2d = dynamic_cast<const mf::Texture2D*>(&texture)) return tex2d->mipmapCount();
    if (const auto* rt = dynamic_cast<const mf::RenderTexture*>(&texture); rt && rt->useMipMap())
        return CountMipLevel(rt->width(), rt->height());
    return 1;
}

int32_t TextureUtil::ToPow2RoundUp(int32_t x) {
    if (x == 0) return 0;
    // Unsigned arithmetic: x - 1 and the final + 1 wrap instead of overflowing.
    auto below = static_cast<int32_t>(static_cast<uint32_t>(x) - 1u);
    return static_cast<int32_t>(static_cast<uint32_t>(MakeAll1UnderMsb(below)) + 1u);
}

int32_t TextureUtil::CountMipLevel(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    return CountBitOne(MakeAll1UnderMsb(std::max(width, height)));
}

int32_t TextureUtil::MakeAll1UnderMsb(int32_t x) {
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x;
}

int32_t TextureUtil::CountBitOne(int32_t x) {
    // Unsigned throughout: the pair sums would overflow a signed integer. Every mask clears the
    // bits an arithmetic shift would have filled, so the result is the same.
    auto u = static_cast<uint32_t>(x);
    u = (u & 0x55555555u) + ((u >> 1) & 0x55555555u);
    u = (u & 0x33333333u) + ((u >> 2) & 0x33333333u);
    u = (u & 0x07070707u) + ((u >> 4) & 0x07070707u);
    u = (u & 0x000F000Fu) + ((u >> 8) & 0x000F000Fu);
    return static_cast<int32_t>((u & 0x1Fu) + (u >> 16));
}

}  // namespace Orbel
