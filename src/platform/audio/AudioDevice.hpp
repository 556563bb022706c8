#pragma once
// SDL's default audio output, fed by queueing mixed stereo float frames. When no device opens
// (no sound server, no driver) it stays closed and everything sent to it is dropped: the game
// runs silent instead of failing.
#include <cstdint>
#include <string>

namespace mf {

class AudioDevice {
public:
    // Tries to open the default output at `rate`; a warning in the log when it cannot.
    explicit AudioDevice(int rate);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return device_ != 0; }
    const std::string& driverName() const { return driver_; }
    // Queues stereo frames; drops the oldest queued sound first when more than `maxSeconds`
    // wait, so that a stalled frame does not leave the sound lagging behind the game.
    void Queue(const float* frames, int count, double maxSeconds);
    // Seconds of sound waiting in the device's queue.
    double QueuedSeconds() const;

private:
    uint32_t device_ = 0;
    int rate_;
    bool initialised_ = false;
    std::string driver_;
};

}  // namespace mf
