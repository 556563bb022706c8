#pragma once
// Smooths the frame time and, when asked, measures a stretch of frames and lowers the screen's
// rendering resolution if the game runs slower than 40 frames per second, never below a short
// side of 540 pixels. Its owner calls Update once per frame; nothing in the game makes one, it
// is there for a host that wants the resolution lowered by itself.
namespace mf {
class Screen;
struct Time;
}  // namespace mf

namespace Orbel {

class FrameRateWatcher {
public:
    static constexpr float frameTimeK = 0.05f;   // smoothing rate per sixtieth of a second
    static constexpr int minimumSize = 540;      // short side the resolution never goes below
    static constexpr int MINIMUM_MEASURED_FRAMES = 20;
    static constexpr float SLOW_FRAME_TIME = 0.025f;         // slower than 40 frames per second
    static constexpr float TARGET_FRAME_TIME = 0.016666668f; // 60 frames per second

    // Records the screen's present size as the initial one.
    FrameRateWatcher(mf::Screen& screen, const mf::Time& time);

    float frameTime() const { return frameTime_; }
    float clampedFrameTime() const { return clampedFrameTime_; }

    // Once per frame: smoothing, and a step of the measurement while one runs.
    void Update();
    // Starts a measurement of `autoExecutionFrameTimer` frames, evaluated when they are over.
    void PrepareSetResolution(int autoExecutionFrameTimer);
    // Evaluates the measurement and lowers the resolution if frames ran long.
    void ExecuteSetResolution();
    // Back to the initial size, full screen.
    void RestoreResolution();
    // The lowest allowed resolution at once: short side 540, the initial shape.
    void SetMinimumResolution();

    int originalWidth() const { return originalWidth_; }
    int originalHeight() const { return originalHeight_; }
    int setResolutionFrameTimer() const { return setResolutionFrameTimer_; }

private:
    mf::Screen& screen_;
    const mf::Time& time_;
    float frameTime_ = 0;
    float clampedFrameTime_ = 0;
    float logDeltaTimeSum_ = 0;
    float deltaTimeFrames_ = 0;
    int originalWidth_ = 0;
    int originalHeight_ = 0;
    int setResolutionFrameTimer_ = 0;
};

}  // namespace Orbel
