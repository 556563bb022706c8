/*
 * Tracks smoothed frame times and turns a measured run of frames into a lower screen resolution.
 * PrepareSetResolution arms a countdown, Update adds one frame at a time to the sums, and
 * ExecuteSetResolution evaluates them when the countdown reaches zero or when called directly.
 */
#include "diagnostics/FrameRateWatcher.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Screen.hpp"

namespace Orbel {
namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

int CeilToInt(double v) { return static_cast<int>(std::ceil(v)); }

}  // namespace

FrameRateWatcher::FrameRateWatcher(mf::Screen& screen, const mf::Time& time)
    : screen_(screen), time_(time), originalWidth_(screen.width()), originalHeight_(screen.height()) {}

void FrameRateWatcher::Update() {
    float dt = time_.unscaledDeltaTime;
    float scaled = time_.deltaTime;
    // The old value's weight depends on elapsed time, not on the frame count: a frame of 1/60 s
    // keeps exp(-0.05), about 95%, and a longer one keeps less.
    frameTime_ = Lerp(dt, frameTime_, std::exp(-dt * frameTimeK * 60));
    clampedFrameTime_ = Lerp(scaled, clampedFrameTime_, std::exp(-scaled * frameTimeK * 60));
    if (setResolutionFrameTimer_ > 0) {
        // Summed logarithms give the geometric mean, which a single long frame raises less than it
        // would a plain mean.
        logDeltaTimeSum_ += std::log(dt);
        deltaTimeFrames_ += 1;
        if (--setResolutionFrameTimer_ == 0) ExecuteSetResolution();
    }
}

void FrameRateWatcher::PrepareSetResolution(int autoExecutionFrameTimer) {
    logDeltaTimeSum_ = 0;
    deltaTimeFrames_ = 0;
    // Zero or a negative count leaves the timer at 0, so Update measures nothing.
    setResolutionFrameTimer_ = std::max(autoExecutionFrameTimer, 0);
}

void FrameRateWatcher::ExecuteSetResolution() {
    // Returns before the reset below, so a direct call made too early leaves a running measurement
    // going.
    if (deltaTimeFrames_ < MINIMUM_MEASURED_FRAMES) return;
    float avg = std::exp(logDeltaTimeSum_ / deltaTimeFrames_);
    char line[96];
    std::snprintf(line, sizeof line, "ExecuteSetResolution: avgDt=%.3f frames=%d", avg, static_cast<int>(deltaTimeFrames_));
    mf::Log::Info(line);
    if (avg >= SLOW_FRAME_TIME) {
        int longSide = std::max(originalWidth_, originalHeight_);
        int shortSide = std::min(originalWidth_, originalHeight_);
        // The smallest area with the initial shape: 1080x1920 gives 1920 / 1080 * 540 * 540 =
        // 518400, which is 540x960.
        float minimumArea = std::ceil(static_cast<float>(longSide) / static_cast<float>(shortSide) *
                                      static_cast<float>(minimumSize * minimumSize));
        int width = screen_.width();
        int height = screen_.height();
        // Takes frame time as proportional to pixel count. At 1/30 s the factor is 0.5, so each
        // side shrinks by its square root: 1080x1920 becomes 764x1358.
        float areaFactor = std::max(TARGET_FRAME_TIME / avg, minimumArea / (static_cast<float>(width) * height));
        if (areaFactor < 1) {
            float sideFactor = std::sqrt(areaFactor);
            int newWidth = CeilToInt(width * sideFactor);
            int newHeight = CeilToInt(height * sideFactor);
            mf::Log::Info("\t" + std::to_string(width) + "x" + std::to_string(height) + " -> " +
                          std::to_string(newWidth) + "x" + std::to_string(newHeight));
            screen_.SetResolution(newWidth, newHeight, true);
        }
    }
    logDeltaTimeSum_ = 0;
    deltaTimeFrames_ = 0;
    setResolutionFrameTimer_ = 0;
}

void FrameRateWatcher::RestoreResolution() { screen_.SetResolution(originalWidth_, originalHeight_, true); }

void FrameRateWatcher::SetMinimumResolution() {
    int width = minimumSize;
    int height = minimumSize;
    // The short side gets 540 and the other follows: 1080x1920 becomes 540x960.
    if (originalWidth_ < originalHeight_)
        height = CeilToInt(static_cast<double>(originalHeight_) * minimumSize / originalWidth_);
    else
        width = CeilToInt(static_cast<double>(originalWidth_) * minimumSize / originalHeight_);
    screen_.SetResolution(width, height, true);
}

}  // namespace Orbel
