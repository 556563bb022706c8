/*
 * Fixes the frame count while the samples are still at hand, so it outlives them.
 */
#include "platform/audio/AudioClip.hpp"

namespace mf {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : LoadedAsset(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frameCount_(channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0),
      samples_(std::move(samples)) {}

// Swapping with an empty vector releases the memory; clear() would keep the capacity.
void AudioClip::Unload() { std::vector<float>().swap(samples_); }

}  // namespace mf
