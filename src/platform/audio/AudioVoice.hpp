#pragma once
// The playing state of one audio source, as the mixer sees it. The position is in frames of
// the clip's own rate, so that it reads back as seconds whatever the output rate is.
#include <memory>

#include "platform/audio/AudioClip.hpp"

namespace mf {

struct AudioVoice {
    std::shared_ptr<AudioClip> clip;
    float volume = 1;    // linear, 0 to 1
    float pitch = 1;     // playback speed; 0 or below holds the position
    bool loop = false;
    bool playing = false;
    double position = 0; // in clip frames

    double Seconds() const {
        return clip && clip->frequency() > 0 ? position / clip->frequency() : 0.0;
    }
};

}  // namespace mf
