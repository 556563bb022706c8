/*
 * Decodes sound files held in memory and checks the channels, rate, frame count and float samples,
 * or the error, that come back. The WAV files are built byte by byte with the TestWav helpers so
 * that single header fields can be changed or cut; the Ogg tests read a music file from the source
 * tree. Decode gets a name and the bytes: the name ends up on the clip and at the front of error
 * messages.
 */
#include "platform/audio/AudioDecoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/TestWav.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {
namespace {

using test::PutU16;
using test::PutU32;
using test::WavFile;

TEST(AudioDecoder, ReadsEveryPcmWidthAndFloatToTheSameLevels) {
    // Two stereo frames: (full negative, half positive), (zero, zero) in each encoding.
    struct Case {
        const char* label;
        uint16_t format, bits;
        std::string data;
    };
    // 8-bit WAV samples are unsigned with silence at 0x80, unlike the wider ones. So 0x00 is -128
    // / 128 = -1 and 0xC0 is 64 / 128 = 0.5.
    std::string u8 = {'\x00', '\xC0', '\x80', '\x80'};
    std::string s16, s24, s32, f32;
    PutU16(s16, 0x8000); PutU16(s16, 0x4000); PutU16(s16, 0); PutU16(s16, 0);
    // Little-endian groups of three bytes: 00 00 80 is the lowest 24-bit value and 00 00 40 is
    // half of full scale. The length is given because the string would otherwise end at its first
    // zero byte.
    s24 = std::string("\x00\x00\x80\x00\x00\x40\x00\x00\x00\x00\x00\x00", 12);
    PutU32(s32, 0x80000000u); PutU32(s32, 0x40000000u); PutU32(s32, 0); PutU32(s32, 0);
    for (float f : {-1.0f, 0.5f, 0.0f, 0.0f}) {
        uint32_t bits;
        // Copies the bit pattern of the float; a cast would convert its value instead.
        std::memcpy(&bits, &f, 4);
        PutU32(f32, bits);
    }
    // In a WAV header, format 1 is integer PCM and format 3 is floating point, which is why the
    // two 32-bit cases differ in it.
    for (const Case& c : {Case{"8-bit", 1, 8, u8}, Case{"16-bit", 1, 16, s16}, Case{"24-bit", 1, 24, s24},
                          Case{"32-bit", 1, 32, s32}, Case{"float", 3, 32, f32}}) {
        SCOPED_TRACE(c.label);
        auto clip = AudioDecoder::Decode("tone", WavFile(c.format, 2, 22050, c.bits, c.data));
        ASSERT_TRUE(clip.ok()) << clip.error().ToString();
        EXPECT_EQ((*clip)->channels(), 2);
        EXPECT_EQ((*clip)->frequency(), 22050);
        ASSERT_EQ((*clip)->frameCount(), 2);
        // Samples are interleaved: 0 and 1 are the left and right of the first frame, and 2 is the
        // left of the second.
        EXPECT_FLOAT_EQ((*clip)->samples()[0], -1.0f);
        EXPECT_FLOAT_EQ((*clip)->samples()[1], 0.5f);
        EXPECT_FLOAT_EQ((*clip)->samples()[2], 0.0f);
    }
}

TEST(AudioDecoder, LengthFollowsFramesAndRate) {
    auto clip = AudioDecoder::Decode("beep", test::SineWav(0.5, 8000));
    ASSERT_TRUE(clip.ok());
    // 0.5 s at 8000 frames per second.
    EXPECT_EQ((*clip)->frameCount(), 4000);
    EXPECT_FLOAT_EQ((*clip)->length(), 0.5f);
    EXPECT_EQ((*clip)->TypeName(), "AudioClip");
    EXPECT_EQ((*clip)->name(), "beep");
}

TEST(AudioDecoder, SkipsUnknownChunksAndCutsADataChunkThatOverrunsTheFile) {
    std::string wav = test::SineWav(0.01, 8000);  // 80 frames
    // A "LIST" chunk of odd size (padded) before "fmt ".
    std::string list = "LIST";
    // The size field counts the three bytes of content and not the padding byte that brings the
    // chunk to an even length. A reader that forgot the padding would look for "fmt " one byte too
    // early.
    PutU32(list, 3);
    list += "abc";
    list += '\0';
    // Offset 12 is just after "RIFF", the size and "WAVE", where the first chunk starts.
    wav.insert(12, list);
    auto clip = AudioDecoder::Decode("x", wav);
    ASSERT_TRUE(clip.ok()) << clip.error().ToString();
    EXPECT_EQ((*clip)->frameCount(), 80);

    // The header takes 44 bytes and a mono 16-bit frame takes 2, so 100 bytes hold 50 frames while
    // the header still announces 80.
    std::string cut = test::SineWav(0.01, 8000).substr(0, 44 + 100);  // 50 of 80 frames present
    auto partial = AudioDecoder::Decode("x", cut);
    ASSERT_TRUE(partial.ok());
    EXPECT_EQ((*partial)->frameCount(), 50);
}

TEST(AudioDecoder, DamagedFilesAreErrorsThatSayWhy) {
    std::string good = test::SineWav(0.01);
    // The 12-byte file header and the 24-byte format chunk end at byte 36, just before the data
    // chunk.
    std::string noData = good.substr(0, 36);
    std::string adpcm = WavFile(2, 1, 8000, 4, "abcd");
    std::string sixChannels = WavFile(1, 6, 8000, 16, std::string(24, '\0'));
    std::string badFmt = good;
    // Byte 16 is the low byte of the format chunk's size, which is normally 16.
    badFmt[16] = 8;  // fmt chunk size 8
    struct Case {
        std::string bytes;
        std::string why;
    };
    for (const Case& c : {Case{"", "neither"}, Case{"RIFF\x04\x00\x00\x00WAVX", "not a RIFF WAVE"},
                          Case{noData, "no data chunk"}, Case{adpcm, "not PCM or float"},
                          Case{sixChannels, "6 channels"}, Case{badFmt, "format chunk is too short"},
                          Case{"OggS\x00garbage", "not a readable Ogg Vorbis"}}) {
        auto clip = AudioDecoder::Decode("bad", c.bytes);
        ASSERT_FALSE(clip.ok()) << c.why;
        EXPECT_EQ(clip.error().typeName, AudioDecoder::ERROR_TYPE);
        EXPECT_NE(clip.error().message.find(c.why), std::string::npos) << clip.error().message;
        // A match at position 0 means the message begins with the name that was passed to Decode.
        EXPECT_EQ(clip.error().message.rfind("bad: ", 0), 0u);
    }
}

TEST(AudioDecoder, DecodesTheShippedOggMusicLoop) {
    auto bytes = FileSystem::ReadAllBytes(MARROWFEN_SOURCE_DIR "/assets/Audio/Music.ogg");
    ASSERT_TRUE(bytes.ok());
    auto clip = AudioDecoder::Decode("Music", *bytes);
    ASSERT_TRUE(clip.ok()) << clip.error().ToString();
    EXPECT_EQ((*clip)->channels(), 1);
    EXPECT_EQ((*clip)->frequency(), 22050);
    EXPECT_NEAR((*clip)->length(), 8.0f, 0.01f);
    float peak = 0;
    for (float s : (*clip)->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f);  // real sound, not silence
    EXPECT_LE(peak, 1.0f);
}

// A WAV file cut short still gives the frames it has; an Ogg file cut to its first 200 bytes gives
// no clip.
TEST(AudioDecoder, ATruncatedOggFileIsAnError) {
    auto bytes = FileSystem::ReadAllBytes(MARROWFEN_SOURCE_DIR "/assets/Audio/Music.ogg");
    ASSERT_TRUE(bytes.ok());
    auto clip = AudioDecoder::Decode("Music", bytes->substr(0, 200));
    EXPECT_FALSE(clip.ok());
}

}  // namespace
}  // namespace mf
