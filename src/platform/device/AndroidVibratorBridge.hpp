#pragma once
// A stand-in for the Android system vibrator service as the engine's bridge to Android platform
// objects reaches it: the activity's "getSystemService("vibrator")" and
// "getApplicationContext()", the service's "hasVibrator", "vibrate" (a length in milliseconds,
// or a pattern with a repeat index) and "cancel", and the engine's default handheld vibration.
// Every call is recorded with the frame it came in, so that headless runs and tests read what
// the phone would have done; in a window each vibration also rumbles the first game controller
// that has a rumble motor. Calls can be made to fail as Java calls do (tests).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Result.hpp"

namespace mf {

class Engine;

class AndroidVibratorBridge : public EngineModule {
public:
    enum class CallKind { Vibrate, VibratePattern, Cancel, DefaultVibrate };
    struct Call {
        CallKind kind;
        int64_t milliseconds = 0;          // Vibrate
        std::vector<int64_t> pattern;      // VibratePattern
        int repeat = -1;                   // VibratePattern
        long long frame = 0;
        bool operator==(const Call&) const = default;
    };
    // The engine's default handheld vibration lasts about this long on Android phones.
    static constexpr int64_t DEFAULT_VIBRATION_MS = 400;
    static constexpr size_t MAX_RECORDED = 4096;

    // `hasVibrator`: what "hasVibrator" answers when no controller decides it (headless);
    // `rumble`: send vibrations to a game controller (windowed runs).
    AndroidVibratorBridge(Engine& engine, bool hasVibrator, bool rumble);
    ~AndroidVibratorBridge() override;
    AndroidVibratorBridge(const AndroidVibratorBridge&) = delete;
    AndroidVibratorBridge& operator=(const AndroidVibratorBridge&) = delete;

    // The activity's system service "vibrator" and its application context, as one step.
    std::optional<Error> Connect();
    Result<bool> HasVibrator();
    std::optional<Error> Vibrate(int64_t milliseconds);
    std::optional<Error> Vibrate(const std::vector<int64_t>& pattern, int repeat);
    std::optional<Error> Cancel();
    std::optional<Error> DefaultVibrate();
    // What the engine reports about the device: true where a vibrator answers.
    bool SupportsVibration();

    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Makes every later call (Connect included) fail with `error` until cleared with nullopt.
    void FailCalls(std::optional<Error> error) { failure_ = std::move(error); }

private:
    class ControllerRumble;
    std::optional<Error> Record(Call call);

    Engine& engine_;
    bool hasVibrator_;
    std::unique_ptr<ControllerRumble> rumble_;
    std::vector<Call> calls_;
    std::optional<Error> failure_;
};

}  // namespace mf
