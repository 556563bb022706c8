/*
 * Encodes small in-memory textures to image files, decodes the bytes again with stb_image and
 * compares sizes and pixels with the source. Gradient gives each texel a colour made from its
 * position, so a decoded pixel tells where it was sampled. The screenshot tests do the same with
 * time: Painter writes the frame count into the framebuffer, Shooter starts a capture in a chosen
 * frame, and the first decoded pixel tells which frame was read.
 */
#include "util/TextureUtil.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include "platform/render/RenderTexture.hpp"
#include "platform/render/TextureReadback.hpp"
#include "support/EngineFixture.hpp"

namespace Orbel {
namespace {

using FileType = TextureUtil::FileType;

// The pixels stay empty when there was no file to decode or stb_image could not read it.
struct Decoded {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels;  // RGBA
};

Decoded Decode(const std::optional<TextureUtil::Bytes>& bytes) {
    Decoded d;
    if (!bytes) return d;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, while components still
    // receives the file's own channel count. That is how the RGB24 case below can expect 3.
    unsigned char* px = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &d.width, &d.height,
                                              &d.components, 4);
    if (px) {
        d.pixels.assign(px, px + static_cast<size_t>(d.width) * d.height * 4);
        stbi_image_free(px);
    }
    return d;
}

// A texture whose pixel (x, y) has red x and green y.
template <class T, class... Args>
T Gradient(int w, int h, Args... args) {
    T t(w, h, args...);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes are written per texel for each format used here, RGB24 and ARGBHalf
            // included.
            uint8_t* p = t.pixels().data() + (static_cast<size_t>(y) * w + x) * 4;
            // The cast keeps the low byte only, so in a texture 300 wide column 256 has red 0
            // again.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = 200;
        }
    return t;
}

TEST(TextureUtil, BitHelpers) {
    struct Mip {
        int w, h, levels;
    };
    // The longer side decides: 300 lies between 256 (2^8) and 512, which gives 8 + 1 = 9 levels. A
    // side of zero or less gives 0 levels even if the other side is valid.
    for (Mip m : {Mip{1, 1, 1}, Mip{256, 128, 9}, Mip{300, 1, 9}, Mip{0, 5, 0}, Mip{5, -1, 0}, Mip{1, 1024, 11},
                  Mip{0x7FFFFFFF, 1, 31}})
        EXPECT_EQ(TextureUtil::CountMipLevel(m.w, m.h), m.levels) << m.w << "x" << m.h;
    // Powers of two and 0 stay as they are. 1 << 30 is the largest power of two that fits a signed
    // 32-bit integer.
    for (auto [x, up] : {std::pair{1, 1}, {5, 8}, {64, 64}, {0, 0}, {65, 128}, {1 << 30, 1 << 30}})
        EXPECT_EQ(TextureUtil::ToPow2RoundUp(x), up) << x;
    EXPECT_EQ(TextureUtil::CountBitOne(-1), 32);
    EXPECT_EQ(TextureUtil::CountBitOne(0), 0);
    EXPECT_EQ(TextureUtil::CountBitOne(static_cast<int32_t>(0x80000000u)), 1);
    EXPECT_EQ(TextureUtil::CountBitOne(0x0F0F0F0F), 16);
    // The highest set bit of 0x40 is bit 6, so bits 0 to 6 end up set.
    EXPECT_EQ(TextureUtil::MakeAll1UnderMsb(0x40), 0x7F);
    EXPECT_EQ(TextureUtil::MakeAll1UnderMsb(-8), -1);  // arithmetic shifts
}

TEST(TextureUtil, AReadableLevelZeroIsEncodedAsItIs) {
    auto tex = Gradient<mf::Texture2D>(20, 10);
    Decoded png = Decode(TextureUtil::ConvertToFile(tex, 0, FileType::Png));
    ASSERT_EQ(png.width, 20);
    EXPECT_EQ(png.components, 4);
    // PNG is lossless, so the pixels must match exactly. JPEG is not, so further down only its FF
    // D8 start marker and its width are checked.
    EXPECT_EQ(png.pixels, tex.pixels());
    auto rgb = Gradient<mf::Texture2D>(20, 10, mf::TextureFormat::RGB24);
    EXPECT_EQ(Decode(TextureUtil::ConvertToFile(rgb, 0, FileType::Png)).components, 3);
    auto jpeg = TextureUtil::ConvertToFile(tex, 0, FileType::Jpeg);
    ASSERT_TRUE(jpeg && jpeg->size() > 2);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    EXPECT_EQ(Decode(jpeg).width, 20);
    EXPECT_FALSE(TextureUtil::ConvertToFile(tex, 0, static_cast<FileType>(2)).has_value());
}

TEST(TextureUtil, LevelsShrinkBySizeAndTheCopyIsPointSampled) {
    auto tex = Gradient<mf::Texture2D>(300, 100, mf::TextureFormat::RGBA32, 9);
    tex.SetFilterMode(mf::FilterMode::Trilinear);
    Decoded level3 = Decode(TextureUtil::ConvertToFile(tex, 3, FileType::Png));
    // Each level halves the sides and drops the fraction: 300 >> 3 is 37 and 100 >> 3 is 12. At
    // level 8 the height would be 100 >> 8 = 0, but a side never goes below 1, hence the 1x1
    // result.
    EXPECT_EQ(level3.width, 37);
    EXPECT_EQ(level3.height, 12);
    EXPECT_EQ(tex.filterMode(), mf::FilterMode::Trilinear);  // put back
    // Point sampling: every pixel is one texel of level 0, the one under the pixel's centre.
    const uint8_t* p = level3.pixels.data() + (5 * 37 + 10) * 4;
    // For pixel (10, 5) the centre falls at 10.5 * 300 / 37 = 85.1 and 5.5 * 100 / 12 = 45.8, so
    // texel (85, 45) is expected. Both fit a byte, so the wrap in Gradient plays no part.
    EXPECT_EQ(p[0], (2 * 10 + 1) * 300 / (2 * 37));
    EXPECT_EQ(p[1], (2 * 5 + 1) * 100 / (2 * 12));
    EXPECT_EQ(p[3], 200);
    Decoded level8 = Decode(TextureUtil::ConvertToFile(tex, 8, FileType::Png));
    EXPECT_EQ(level8.width, 1);
    EXPECT_EQ(level8.height, 1);
    // With nine levels the valid indices are 0 to 8.
    EXPECT_FALSE(TextureUtil::ConvertToFile(tex, 9, FileType::Png).has_value());
    EXPECT_FALSE(TextureUtil::ConvertToFile(tex, -1, FileType::Png).has_value());
}

TEST(TextureUtil, AnUnreadableTextureGoesThroughTheCopy) {
    auto tex = Gradient<mf::Texture2D>(16, 8, mf::TextureFormat::RGBA32, 1, /*readable*/ false);
    Decoded png = Decode(TextureUtil::ConvertToFile(tex, 0, FileType::Png));
    EXPECT_EQ(png.width, 16);
    EXPECT_EQ(png.pixels, tex.pixels());
    EXPECT_FALSE(TextureUtil::ConvertToFile(tex, 1, FileType::Png).has_value());
}

TEST(TextureUtil, RenderTexturesAreReadDirectlyOrCopied) {
    auto argb = Gradient<mf::RenderTexture>(32, 16, mf::RenderTextureFormat::ARGB32);
    EXPECT_EQ(Decode(TextureUtil::ConvertToFile(argb, 0, FileType::Png)).pixels, argb.pixels());
    auto half = Gradient<mf::RenderTexture>(32, 16, mf::RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(Decode(TextureUtil::ConvertToFile(half, 0, FileType::Png)).pixels, half.pixels());
    // This render texture has a single level, yet level 2 gives a file of 32 >> 2 by 16 >> 2,
    // whereas a Texture2D gives no result for a level it lacks.
    Decoded level2 = Decode(TextureUtil::ConvertToFile(argb, 2, FileType::Png));
    EXPECT_EQ(level2.width, 8);
    EXPECT_EQ(level2.height, 4);
    EXPECT_EQ(TextureUtil::GetMipmapCount(argb), 1);
    mf::RenderTexture mipped(300, 100, mf::RenderTextureFormat::ARGB32, /*useMipMap*/ true);
    EXPECT_EQ(TextureUtil::GetMipmapCount(mipped), 9);
}

TEST(TextureUtil, AllLevelsGiveOneEntryPerLevel) {
    auto tex = Gradient<mf::Texture2D>(40, 20, mf::TextureFormat::RGBA32, 3);
    auto levels = TextureUtil::ConvertAllLevelToFile(tex, FileType::Png);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(Decode(levels[0]).width, 40);
    EXPECT_EQ(Decode(levels[1]).width, 20);
    EXPECT_EQ(Decode(levels[2]).width, 10);
}

// Paints the frame count into the screen's first pixel late in every frame.
class Painter : public mf::Component {
public:
    void LateUpdate() override {
        auto& fb = mf::TextureReadback::Of(engine()).SoftwareFramebuffer(application());
        // The count is cut to a byte, so it identifies a frame only up to 255.
        fb.pixels()[0] = static_cast<uint8_t>(time().frameCount);
    }
};

// Starts a screenshot in the frame it is told.
class Shooter : public mf::Component {
public:
    long long startFrame = 0;
    int32_t wait = 0;
    // A field and not a local of Update, because the routine fills it after Update has returned
    // and the test reads it later still.
    CoRetVal<std::optional<TextureUtil::Bytes>> shot;
    void Update() override {
        if (time().frameCount == startFrame)
            StartRoutine(TextureUtil::CoGetScreenshot(engine(), shot, true, wait, TextureUtil::FileType::Png));
    }
};

class ScreenshotTest : public mf::test::EngineFixture {
protected:
    ScreenshotTest() {
        engine.application().screenWidth = 8;
        engine.application().screenHeight = 6;
        scene().CreateObject("Painter")->AddComponent<Painter>();
    }
    Shooter* Shoot(long long frame, int32_t wait) {
        // The fields are set after AddComponent but before the test steps any frame, so the first
        // Update already sees them.
        auto* s = scene().CreateObject("Shooter")->AddComponent<Shooter>();
        s->startFrame = frame;
        s->wait = wait;
        return s;
    }
};

TEST_F(ScreenshotTest, WithNoWaitTheScreenIsReadAtTheEndOfTheStartingFrame) {
    auto* s = Shoot(3, 0);
    StepFrames(3);
    ASSERT_TRUE(s->shot.isDone());
    Decoded png = Decode(s->shot.value());
    EXPECT_EQ(png.width, 8);
    EXPECT_EQ(png.height, 6);
    // Shooter starts the capture in Update, before Painter's LateUpdate has run. Reading 3 and not
    // an older count shows that the screen is read after LateUpdate of that same frame.
    EXPECT_EQ(png.pixels[0], 3);
}

TEST_F(ScreenshotTest, WaitingTwoFramesReadsTheSecondFrameAfter) {
    auto* s = Shoot(3, 2);
    // Started in frame 3 with a wait of 2, the capture is due in frame 5, so it must still be open
    // after frame 4.
    StepFrames(4);
    EXPECT_FALSE(s->shot.isDone());
    StepFrames(1);
    ASSERT_TRUE(s->shot.isDone());
    EXPECT_EQ(Decode(s->shot.value()).pixels[0], 5);
}

TEST_F(ScreenshotTest, AScreenReaderReplacesTheSoftwareFramebuffer) {
    // The reader reports the size through w and h and returns four bytes per pixel, here 2 * 1 * 4
    // = 8. Painter still writes to the software framebuffer, but that no longer reaches the shot.
    mf::TextureReadback::Of(engine).SetScreenReader([](int& w, int& h) {
        w = 2;
        h = 1;
        return std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    });
    auto* s = Shoot(1, 0);
    StepFrames(1);
    Decoded png = Decode(s->shot.value());
    EXPECT_EQ(png.width, 2);
    EXPECT_EQ(png.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace Orbel
