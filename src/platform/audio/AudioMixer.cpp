/*
 * Resamples playing voices and adds them into one stereo buffer, or only moves their positions.
 * Mix and Advance share MixVoice, where a null output selects the silent path. Positions are
 * fractional clip frames kept in each voice, so consecutive calls carry on where the last one
 * ended.
 */
#include "platform/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

namespace mf {

void AudioMixer::Mix(std::span<AudioVoice* const> voices, float* out, int frames) const {
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    for (AudioVoice* v : voices)
        if (v) MixVoice(*v, out, frames);
    // Limited after all voices are in, so the order of voices does not decide what is cut: 0.8 +
    // 0.7 gives 1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(std::span<AudioVoice* const> voices, int frames) const {
    for (AudioVoice* v : voices)
        if (v) MixVoice(*v, nullptr, frames);
}

void AudioMixer::MixVoice(AudioVoice& v, float* out, int frames) const {
    if (!v.playing || !v.clip || frames <= 0) return;
    const AudioClip& clip = *v.clip;
    const int64_t length = clip.frameCount();
    if (length <= 0 || clip.frequency() <= 0) {
        v.playing = false;
        v.position = 0;
        return;
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output moves 0.5. A
    // negative pitch counts as 0 and holds the position.
    const double step = std::max(0.0f, v.pitch) * clip.frequency() / static_cast<double>(outputRate_);
    const auto& samples = clip.samples();
    // An unloaded clip keeps its frame count but has no samples to index, so it must take the
    // silent path.
    const bool audible = out && clip.loaded() && v.volume > 0;
    const int ch = clip.channels();
    double pos = v.position;

    if (!audible) {
        // Only the position moves: the same end and wrap rules, without the per-frame work.
        pos += step * frames;
        if (pos >= static_cast<double>(length)) {
            if (v.loop) {
                // The remainder keeps any overshoot, even over several loops: 250 in a clip of 100
                // frames becomes 50.
                pos = std::fmod(pos, static_cast<double>(length));
            } else {
                pos = static_cast<double>(length);
                v.playing = false;
            }
        }
        v.position = pos;
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (pos >= static_cast<double>(length)) {
            if (!v.loop) {
                pos = static_cast<double>(length);
                v.playing = false;
                break;
            }
            pos = std::fmod(pos, static_cast<double>(length));
        }
        auto i0 = static_cast<int64_t>(pos);
        // The last frame blends into the first when looping; a one-shot repeats it instead of
        // reading past the end.
        int64_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : i0);
        float t = static_cast<float>(pos - static_cast<double>(i0));
        float left = samples[i0 * ch] + (samples[i1 * ch] - samples[i0 * ch]) * t;
        float right = ch == 2 ? samples[i0 * ch + 1] + (samples[i1 * ch + 1] - samples[i0 * ch + 1]) * t : left;
        out[2 * i] += left * v.volume;
        out[2 * i + 1] += right * v.volume;
        pos += step;
    }
    // Catches an end reached on the very last step, so the voice stops in this call, as on the
    // silent path.
    if (v.playing && !v.loop && pos >= static_cast<double>(length)) {
        pos = static_cast<double>(length);
        v.playing = false;
    }
    v.position = pos;
}

}  // namespace mf
