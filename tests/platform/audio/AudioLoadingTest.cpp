/*
 * Loads sounds and other assets through AsyncResourceLoader and plays them with AudioSource and
 * AudioSystem, with frames stepped by hand. A request is completed by a frame step or by Settle,
 * and its asset is then cast to AudioClip and given to a source. Playback moves with the frame
 * times passed to StepFrames, so positions can be worked out exactly. The last two tests drive an
 * AudioSystem directly, without the engine.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"
#include "platform/audio/AsyncResourceLoader.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/TestWav.hpp"

namespace mf {
namespace {

class AudioLoading : public test::EngineFixture {
protected:
    // The files are written before the loader is added.
    AudioLoading() {
        test::WriteFile(dir / "Audio" / "Beep.wav", test::SineWav(0.25));
        // The length of 16 is needed because the size field holds zero bytes, which would end the
        // string early. The file has a valid WAVE start but no usable chunk.
        test::WriteFile(dir / "Audio" / "Broken.wav", std::string("RIFF\x10\x00\x00\x00WAVEjunk", 16));
        test::WriteFile(dir / "Audio" / "Note.txt", "not a sound");
        test::WriteFile(dir / "Prefabs" / "Thing.json", "{}");
        engine.application().assetsPath = dir.str();
        loader = &engine.AddModule<AsyncResourceLoader>(dir.str(), true);
        audio = &engine.AddModule<AudioSystem>(false);
    }
    test::TempDir dir;
    // Both modules live in the engine; these pointers only give the tests quick access.
    AsyncResourceLoader* loader = nullptr;
    AudioSystem* audio = nullptr;
};

// Callers may rely on a request being unfinished when LoadAsync returns, so they can attach to it
// before it completes.
TEST_F(AudioLoading, ARequestIsDoneInTheNextFrameNeverInsideTheCall) {
    auto request = loader->LoadAsync("Audio/Beep");
    EXPECT_FALSE(request->isDone());
    StepFrames(1);
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->asset());
    EXPECT_EQ(request->asset()->TypeName(), "AudioClip");
    auto clip = std::dynamic_pointer_cast<AudioClip>(request->asset());
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
}

// Requests that fail are done as well, with an empty asset, so code waiting on isDone does not
// wait forever. Only the file that exists but cannot be decoded is checked for a logged message.
TEST_F(AudioLoading, OtherAssetsCarryTheirOwnTypeAndBadOnesNone) {
    auto text = loader->LoadAsync("Audio/Note");
    auto prefab = loader->LoadAsync("Prefabs/Thing");
    auto missing = loader->LoadAsync("Audio/Nothing");
    auto broken = loader->LoadAsync("Audio/Broken");
    auto escape = loader->LoadAsync("../outside");
    // Set up after the requests and still catches the decoding error, which is therefore logged
    // during the frame step.
    LogCapture log;
    StepFrames(1);
    for (auto* r : {&text, &prefab, &missing, &broken, &escape}) EXPECT_TRUE((*r)->isDone());
    ASSERT_TRUE(text->asset());
    EXPECT_EQ(text->asset()->TypeName(), "TextAsset");
    ASSERT_TRUE(prefab->asset());
    EXPECT_EQ(prefab->asset()->TypeName(), "GameObject");
    EXPECT_FALSE(missing->asset());
    EXPECT_FALSE(escape->asset());
    EXPECT_FALSE(broken->asset());
    EXPECT_TRUE(log.ContainsSubstring("cannot decode"));
    EXPECT_TRUE(log.ContainsSubstring("Broken.wav"));
}

TEST_F(AudioLoading, UnloadingFreesTheSamples) {
    auto request = loader->LoadAsync("Audio/Beep");
    // Completes the pending request without stepping a frame.
    loader->Settle();
    ASSERT_TRUE(request->isDone());
    auto clip = std::dynamic_pointer_cast<AudioClip>(request->asset());
    ASSERT_TRUE(clip && clip->loaded());
    loader->UnloadAsset(clip);
    // The clip object is still held here; unloading took away its samples and not the object.
    EXPECT_FALSE(clip->loaded());
}

// The clip lasts 0.25 s. Six steps of 0.025 s reach 0.15 s, and six more would reach 0.30 s, so
// the source stops and its time is held at 0.25.
TEST_F(AudioLoading, ASourcePlaysOnTheFrameClockAndStopsAtTheClipEnd) {
    auto request = loader->LoadAsync("Audio/Beep");
    loader->Settle();
    auto* source = scene().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(std::dynamic_pointer_cast<AudioClip>(request->asset()));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    StepFrames(6, 0.025);  // 0.15 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.15f, 1e-4f);
    StepFrames(6, 0.025);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);  // stays at its end until played or stopped
    // Playing again after the end starts from the beginning.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->SetLoop(true);
    StepFrames(20, 0.025);  // 0.5 s: twice round
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.0f, 1e-3f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stopping keeps the source's voice registered. It goes away once the object is destroyed,
    // which takes a frame step to be carried out.
    EXPECT_EQ(audio->VoiceCount(), 1u);
    scene().Destroy(&source->gameObject());
    StepFrames(1);
    EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST_F(AudioLoading, TheTimeScaleDoesNotSlowSound) {
    auto request = loader->LoadAsync("Audio/Beep");
    loader->Settle();
    auto* source = scene().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(std::dynamic_pointer_cast<AudioClip>(request->asset()));
    source->Play();
    // With the scale at 0 game time stands still, yet four frames of 0.025 s still move the sound
    // by 0.1 s.
    engine.time().timeScale = 0;
    StepFrames(4, 0.025);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
}

TEST(AudioDevice, OpensOnTheDummyDriverAndQueuesMixedSound) {
    // ctest runs with SDL_AUDIODRIVER=dummy; anywhere else a missing device is also fine.
    AudioSystem audio(true);
    if (!audio.deviceOpen()) GTEST_SKIP() << "no audio device on this machine";
    auto clip = std::make_shared<AudioClip>("c", 1, 44100, std::vector<float>(44100, 0.5f));
    AudioVoice v{clip, 1, 1, false, true, 0};
    audio.Register(&v);
    audio.Advance(0.1);
    // 0.1 s at 44100 frames per second is 4410 frames, and the voice moves as many because the
    // clip has the same rate.
    EXPECT_EQ(audio.framesMixed(), 4410);
    EXPECT_NEAR(v.position, 4410, 1e-6);
    EXPECT_LE(audio.device()->QueuedSeconds(), 0.1 + 1e-9);
    // The system works on the voice through its address, and v is destroyed before audio because
    // it is declared later, so it is taken out first.
    audio.Unregister(&v);
}

TEST(AudioDevice, FractionsOfFramesAreCarriedOver) {
    AudioSystem audio(false);
    auto clip = std::make_shared<AudioClip>("c", 1, 44100, std::vector<float>(44100, 0.5f));
    AudioVoice v{clip, 1, 1, false, true, 0};
    audio.Register(&v);
    // A step is 44100 / 60 = 735 frames, but 1.0 / 60.0 is not exact in binary and the product may
    // land just below that. Dropping the remainder each time could lose up to 60 frames, while the
    // check allows one.
    for (int i = 0; i < 60; ++i) audio.Advance(1.0 / 60.0);
    EXPECT_NEAR(static_cast<double>(audio.framesMixed()), 44100.0, 1.0);
    EXPECT_FALSE(v.playing);  // one second of a one-second clip
}

}  // namespace
}  // namespace mf
