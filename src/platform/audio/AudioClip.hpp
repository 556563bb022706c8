#pragma once
// Decoded sound: interleaved float samples in [-1, 1], one or two channels, at the file's own
// sample rate. Unloading frees the samples; a source that still holds the clip goes silent.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/LoadedAsset.hpp"

namespace mf {

class AudioClip : public LoadedAsset {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    std::string_view TypeName() const override { return "AudioClip"; }
    void Unload() override;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    int64_t frameCount() const { return frameCount_; }
    // Length in seconds; it stays known after the samples are unloaded.
    float length() const { return frequency_ > 0 ? static_cast<float>(frameCount_) / frequency_ : 0.0f; }
    bool loaded() const { return !samples_.empty(); }
    const std::vector<float>& samples() const { return samples_; }

private:
    int channels_;
    int frequency_;
    int64_t frameCount_;
    std::vector<float> samples_;
};

}  // namespace mf
