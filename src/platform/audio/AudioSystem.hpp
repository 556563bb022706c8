#pragma once
// The engine's sound output: every audio source's voice, mixed at the end of each frame for the
// frame's unscaled length (sound does not follow the time scale) and queued to the device. The
// frame clock, not the device, moves the sources on, so play positions and ends are the same on
// every run and in headless runs, which open no device and mix nothing.
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/EngineModule.hpp"

namespace mf {

class Engine;

class AudioSystem : public EngineModule {
public:
    static constexpr int OUTPUT_RATE = 44100;
    static constexpr double MAX_QUEUED_SECONDS = 0.25;

    explicit AudioSystem(bool openDevice);
    ~AudioSystem() override;

    // The engine's audio system; one without a device is added if there is none.
    static AudioSystem& Of(Engine& engine);

    void Register(AudioVoice* voice);
    void Unregister(AudioVoice* voice);
    size_t VoiceCount() const { return voices_.size(); }
    bool deviceOpen() const { return device_ && device_->isOpen(); }
    const AudioDevice* device() const { return device_.get(); }

    // Moves every voice on by `seconds`, mixing and queueing the sound when a device is open.
    void Advance(double seconds);
    long long framesMixed() const { return framesMixed_; }

    void OnFrameEnd(Engine& engine) override;

private:
    AudioMixer mixer_{OUTPUT_RATE};
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioVoice*> voices_;
    std::vector<float> buffer_;
    double carry_ = 0;  // output frames owed from fractions of earlier frames
    long long framesMixed_ = 0;
};

}  // namespace mf
