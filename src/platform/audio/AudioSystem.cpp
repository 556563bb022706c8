/*
 * Converts frame time into whole output frames and moves all registered voices by that many. With
 * an open device the voices are mixed and queued; otherwise only their positions change. Voices
 * are borrowed, so their owners must unregister them.
 */
#include "platform/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"

namespace mf {

AudioSystem::AudioSystem(bool openDevice) {
    if (openDevice) device_ = std::make_unique<AudioDevice>(OUTPUT_RATE);
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Of(Engine& engine) {
    if (auto* audio = engine.FindModule<AudioSystem>()) return *audio;
    return engine.AddModule<AudioSystem>(false);
}

void AudioSystem::Register(AudioVoice* voice) {
    // A voice listed twice would advance at double speed.
    if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void AudioSystem::Unregister(AudioVoice* voice) { std::erase(voices_, voice); }

void AudioSystem::Advance(double seconds) {
    if (seconds <= 0) return;
    double want = seconds * OUTPUT_RATE + carry_;
    auto frames = static_cast<long long>(std::floor(want));
    // Keeps the fraction so that no time is lost: 1/144 s is 306.25 frames, so three calls give
    // 306 and the fourth 307.
    carry_ = want - static_cast<double>(frames);
    if (frames <= 0) return;
    framesMixed_ += frames;
    if (!deviceOpen()) {
        mixer_.Advance(voices_, static_cast<int>(std::min<long long>(frames, 1 << 30)));
        return;
    }
    constexpr long long CHUNK = 4096;
    buffer_.resize(2 * CHUNK);
    // Fixed chunks bound the buffer however long the frame was; Mix moves the voices, so each
    // chunk continues the last.
    for (long long done = 0; done < frames; done += CHUNK) {
        int n = static_cast<int>(std::min(CHUNK, frames - done));
        mixer_.Mix(voices_, buffer_.data(), n);
        device_->Queue(buffer_.data(), n, MAX_QUEUED_SECONDS);
    }
}

void AudioSystem::OnFrameEnd(Engine& engine) { Advance(engine.time().unscaledDeltaTime); }

}  // namespace mf
