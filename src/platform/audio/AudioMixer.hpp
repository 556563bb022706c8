#pragma once
// Mixes voices into interleaved stereo float frames at one output rate: each voice is resampled
// by linear interpolation at its pitch, scaled by its volume and summed; a mono clip goes to both
// sides. Mixing advances every voice's position; a one-shot that reaches its clip's end stops
// there, and a looping one wraps. The sum is limited to [-1, 1].
#include <span>
#include <vector>

#include "platform/audio/AudioVoice.hpp"

namespace mf {

class AudioMixer {
public:
    explicit AudioMixer(int outputRate) : outputRate_(outputRate) {}

    int outputRate() const { return outputRate_; }
    // Writes `frames` stereo frames (2 × frames floats) to `out`.
    void Mix(std::span<AudioVoice* const> voices, float* out, int frames) const;
    // Moves the voices on by `frames` output frames without producing sound.
    void Advance(std::span<AudioVoice* const> voices, int frames) const;

private:
    // Adds one voice into `out` (may be null: advance only).
    void MixVoice(AudioVoice& voice, float* out, int frames) const;

    int outputRate_;
};

}  // namespace mf
