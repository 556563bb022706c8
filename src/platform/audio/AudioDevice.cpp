/*
 * Opens SDL's audio output and keeps a short queue of stereo floats filled. The constructor gets
 * the subsystem first and the device second, and the destructor gives back whichever of them was
 * obtained. A zero device_ means closed, and Queue and QueuedSeconds then do nothing.
 */
#include "platform/audio/AudioDevice.hpp"

#include <SDL.h>

#include "platform/core/Log.hpp"

namespace mf {

AudioDevice::AudioDevice(int rate) : rate_(rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio driver (") + SDL_GetError() + "); sound is off");
        return;
    }
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // fed with SDL_QueueAudio from the main thread
    SDL_AudioSpec have{};
    // The 0 for allowed changes makes SDL convert to the wanted format, so rate_ and the two-float
    // frame stay true for the queue arithmetic.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("audio: no output device (") + SDL_GetError() + "); sound is off");
        return;
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    // SDL opens devices paused; without this the queue would never play.
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Queue(const float* frames, int count, double maxSeconds) {
    if (device_ == 0 || count <= 0) return;
    // Clears everything still waiting, then the new frames start a fresh queue.
    if (QueuedSeconds() > maxSeconds) SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, frames, static_cast<Uint32>(count) * 2 * sizeof(float));
}

double AudioDevice::QueuedSeconds() const {
    if (device_ == 0) return 0;
    // Bytes over bytes per second: at 44100 Hz, 352800 bytes are one second.
    return SDL_GetQueuedAudioSize(device_) / (2.0 * sizeof(float) * rate_);
}

}  // namespace mf
