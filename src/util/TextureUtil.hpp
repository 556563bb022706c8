#pragma once
// Turning what the GPU holds into image files in memory: a screenshot of the whole screen at
// the end of a frame, any mip level of a texture or render texture, or every level at once, as
// PNG or JPEG bytes; and the integer bit tricks that needs. Stateless.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Routine.hpp"
#include "util/CoRetVal.hpp"

namespace mf {
class Engine;
class Texture;
class Texture2D;
}  // namespace mf

namespace Orbel {

class TextureUtil {
public:
    enum class FileType { Png = 0, Jpeg = 1 };
    using Bytes = std::vector<uint8_t>;
    // The encoder's default JPEG quality.
    static constexpr int JPEG_QUALITY = 75;

    // Waits `waitFrameCount` frames, then the end of that frame, and hands the whole screen,
    // encoded, to `retVal` (nothing for a file type other than the two).
    static mf::Routine CoGetScreenshot(mf::Engine& engine, CoRetVal<std::optional<Bytes>>& retVal, bool withAlpha,
                                       int32_t waitFrameCount, FileType fileType);
    // The image of one mip level; nothing for a level that does not exist or an unknown type.
    static std::optional<Bytes> ConvertToFile(const mf::Texture& texture, int32_t mipLevel, FileType fileType);
    static std::vector<std::optional<Bytes>> ConvertAllLevelToFile(const mf::Texture& texture, FileType fileType);
    static int32_t GetMipmapCount(const mf::Texture& texture);
    // Smallest power of two not below x; 0 for 0.
    static int32_t ToPow2RoundUp(int32_t x);

    static std::optional<Bytes> ConvertReadableTextureToFile(const mf::Texture2D& texture, FileType fileType);
    // 0 if either size is 0 or less, else floor(log2(max)) + 1.
    static int32_t CountMipLevel(int32_t width, int32_t height);
    static int32_t MakeAll1UnderMsb(int32_t x);
    static int32_t CountBitOne(int32_t x);
};

}  // namespace Orbel
