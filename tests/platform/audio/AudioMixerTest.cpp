/*
 * Mixes short clips of known samples into a buffer and checks the output and the position each
 * voice has reached. Output is interleaved stereo, so frame n is at out[2 * n] and out[2 * n + 1],
 * and a buffer needs two floats per frame. Positions count frames of the clip, not of the output.
 * Low rates such as 100 and 200 keep the sums easy to follow by hand.
 */
#include "platform/audio/AudioMixer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace mf {
namespace {

// Makes a clip whose frames are all alike, so an expected level does not depend on the position.
// The right value is ignored for one channel.
std::shared_ptr<AudioClip> Constant(int channels, int rate, int frames, float left, float right = 0) {
    std::vector<float> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(left);
        if (channels == 2) s.push_back(right);
    }
    return std::make_shared<AudioClip>("c", channels, rate, std::move(s));
}

TEST(AudioMixer, SumsVoicesAtTheirVolumesAndSpreadsMonoToBothSides) {
    AudioMixer mixer(100);
    // The values after the clip are volume, pitch, loop, playing and position.
    AudioVoice mono{Constant(1, 100, 50, 0.5f), 0.5f, 1, false, true, 0};
    AudioVoice stereo{Constant(2, 100, 50, 0.2f, -0.4f), 1, 1, false, true, 0};
    AudioVoice silent{Constant(1, 100, 50, 0.9f), 1, 1, false, false, 0};  // not playing
    std::vector<AudioVoice*> voices{&mono, &stereo, &silent};
    std::vector<float> out(20);
    mixer.Mix(voices, out.data(), 10);
    // The mono voice gives 0.5 * 0.5 = 0.25 to both sides. With the stereo voice that makes 0.45
    // on the left and -0.15 on the right.
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.2f);
    EXPECT_FLOAT_EQ(out[1], 0.25f - 0.4f);
    EXPECT_DOUBLE_EQ(mono.position, 10);
    EXPECT_DOUBLE_EQ(silent.position, 0);
}

TEST(AudioMixer, LimitsTheSum) {
    AudioMixer mixer(100);
    AudioVoice a{Constant(1, 100, 10, 0.8f), 1, 1, false, true, 0};
    AudioVoice b{Constant(1, 100, 10, 0.8f), 1, 1, false, true, 0};
    std::vector<AudioVoice*> voices{&a, &b};
    std::vector<float> out(2);
    mixer.Mix(voices, out.data(), 1);
    // The two voices add up to 1.6, which is held at 1.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(AudioMixer, AOneShotStopsAtItsEndAndALoopWraps) {
    AudioMixer mixer(100);
    AudioVoice once{Constant(1, 100, 25, 0.5f), 1, 1, false, true, 0};
    AudioVoice looped{Constant(1, 100, 25, 0.5f), 1, 1, true, true, 0};
    std::vector<AudioVoice*> voices{&once, &looped};
    std::vector<float> out(80);
    mixer.Mix(voices, out.data(), 40);
    EXPECT_FALSE(once.playing);
    EXPECT_DOUBLE_EQ(once.position, 25);  // stays at its end
    EXPECT_FLOAT_EQ(out[2 * 24], 1.0f);   // both voices in frame 24
    EXPECT_FLOAT_EQ(out[2 * 25], 0.5f);   // only the loop after the end
    EXPECT_TRUE(looped.playing);
    // The loop has passed 40 frames of a clip of 25, so it stands at 40 - 25 = 15.
    EXPECT_DOUBLE_EQ(looped.position, 15);
}

TEST(AudioMixer, PitchAndTheClipRateSetTheSpeedWithOrWithoutSound) {
    AudioMixer mixer(200);
    AudioVoice fast{Constant(1, 100, 100, 0.1f), 1, 2, false, true, 0};    // 100 Hz clip at 200 Hz out, pitch 2
    AudioVoice quiet{Constant(1, 100, 100, 0.1f), 0, 0.5f, false, true, 0}; // muted voices still move
    std::vector<AudioVoice*> voices{&fast, &quiet};
    // Advance moves the voices without producing sound. The clip rate is half the output rate, so
    // the steps are 0.5 * 2 = 1 and 0.5 * 0.5 = 0.25 clip frames, giving 40 and 10 after 40 output
    // frames.
    mixer.Advance(voices, 40);
    EXPECT_DOUBLE_EQ(fast.position, 40);
    EXPECT_DOUBLE_EQ(quiet.position, 10);
    // Seconds are counted at the clip's own rate: 40 / 100.
    EXPECT_DOUBLE_EQ(fast.Seconds(), 0.4);
    std::vector<float> out(2 * 100);
    // Fast has 60 frames left and 100 are asked for, so it stops at 100 and does not run past it.
    mixer.Mix(voices, out.data(), 100);  // fast reaches its end on the way
    EXPECT_FALSE(fast.playing);
    EXPECT_DOUBLE_EQ(fast.position, 100);
}

TEST(AudioMixer, InterpolatesBetweenSamples) {
    AudioMixer mixer(200);
    auto clip = std::make_shared<AudioClip>("ramp", 1, 100, std::vector<float>{0.0f, 1.0f, 0.0f});
    AudioVoice v{clip, 1, 1, false, true, 0};
    std::vector<AudioVoice*> voices{&v};
    std::vector<float> out(8);
    // At half a clip frame per output frame the positions are 0, 0.5, 1 and 1.5; the ones in
    // between take the mean of their neighbours, 0.5.
    mixer.Mix(voices, out.data(), 4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[4], 1.0f);
    EXPECT_FLOAT_EQ(out[6], 0.5f);
}

TEST(AudioMixer, AnUnloadedClipIsSilentButKeepsTime) {
    AudioMixer mixer(100);
    auto clip = Constant(1, 100, 50, 0.5f);
    clip->Unload();
    AudioVoice v{clip, 1, 1, false, true, 0};
    std::vector<AudioVoice*> voices{&v};
    // Filled with 7 beforehand, so the zero below shows that Mix overwrites the buffer even when
    // no voice has sound.
    std::vector<float> out(20, 7.0f);
    mixer.Mix(voices, out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_DOUBLE_EQ(v.position, 10);
    // The length is still known once the samples are gone, which lets the voice keep its time.
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

}  // namespace
}  // namespace mf
