#pragma once
// Plays one clip at a time on the engine's audio system: volume (linear, 0 to 1), pitch, loop,
// play, stop, and the play position. A one-shot that reaches its end stops and keeps its end
// position, so that a caller polling once per frame sees that it advanced even when the clip
// was shorter than a frame; Play starts again from 0, Stop rewinds to 0.
#include <memory>

#include "platform/assets/Registration.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioVoice.hpp"
#include "platform/core/Component.hpp"

namespace mf {

class AudioSystem;

class AudioSource : public Component {
    MF_COMPONENT(AudioSource)
public:
    ~AudioSource() override;

    template <class V>
    void Fields(V& v) {
        v("volume", volume_);
        v("pitch", pitch_);
        v("loop", loop_);
    }

    const std::shared_ptr<AudioClip>& clip() const { return voice_.clip; }
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; voice_.pitch = pitch; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; voice_.loop = loop; }

    void Play();
    void Stop();
    bool isPlaying() const { return voice_.playing; }
    // Play position in seconds of the clip.
    float time() const { return static_cast<float>(voice_.Seconds()); }

    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override;

private:
    void Attach();

    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    AudioVoice voice_;
    AudioSystem* system_ = nullptr;
};

}  // namespace mf
