/*
 * Drives one voice that the audio system reads through a raw pointer. Attach registers it once,
 * and it must be unregistered before this object goes away.
 */
#include "platform/audio/AudioSource.hpp"

#include <algorithm>

#include "platform/audio/AudioSystem.hpp"

namespace mf {

MF_REGISTER_COMPONENT(AudioSource)

AudioSource::~AudioSource() {
    if (system_) system_->Unregister(&voice_);
}

void AudioSource::Awake() {
    // Field loading writes the members directly, so they are copied to the voice here, with the
    // volume clamped.
    SetVolume(volume_);
    voice_.pitch = pitch_;
    voice_.loop = loop_;
    Attach();
}

void AudioSource::Attach() {
    if (!system_) {
        system_ = &AudioSystem::Of(engine());
        system_->Register(&voice_);
    }
}

void AudioSource::OnDestroy() {
    Stop();
    if (system_) system_->Unregister(&voice_);
    system_ = nullptr;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again does not interrupt it.
    if (clip != voice_.clip) Stop();
    voice_.clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    voice_.volume = volume_;
}

void AudioSource::Play() {
    // Attaching now could register the voice again after OnDestroy removed it.
    if (IsDestroyPending()) return;
    Attach();
    voice_.position = 0;
    voice_.playing = voice_.clip != nullptr;
}

void AudioSource::Stop() {
    voice_.playing = false;
    voice_.position = 0;
}

}  // namespace mf
