#pragma once
// The haptics library: short named feedbacks for the moments of the race (a success, a light or
// a medium impact, and the rest of the usual set). Every call is recorded with the frame it
// came in, so that headless runs and tests can read what the player would have felt; in a
// window each call is also sent to the rumble of the first game controller that has one, and
// nothing happens without one. Add it with engine.AddModule<Haptics>(engine).
#include <memory>
#include <utility>
#include <vector>

#include "platform/assets/EnumNames.hpp"
#include "platform/core/EngineModule.hpp"

namespace mf {

enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

template <>
struct EnumNames<HapticType> {
    static constexpr std::pair<HapticType, const char*> values[] = {
        {HapticType::Selection, "Selection"},     {HapticType::Success, "Success"},
        {HapticType::Warning, "Warning"},         {HapticType::Failure, "Failure"},
        {HapticType::LightImpact, "LightImpact"}, {HapticType::MediumImpact, "MediumImpact"},
        {HapticType::HeavyImpact, "HeavyImpact"}, {HapticType::RigidImpact, "RigidImpact"},
        {HapticType::SoftImpact, "SoftImpact"},
    };
};

struct HapticCall {
    HapticType type;
    long long frame;  // engine frame count when it was played
    bool operator==(const HapticCall&) const = default;
};

class Haptics : public EngineModule {
public:
    // What a feedback feels like on a controller: the strengths of its low and high frequency
    // motors (0 to 1) and how long they run.
    struct Rumble {
        float low;
        float high;
        int milliseconds;
    };
    // The record keeps the latest calls only, so that a long windowed session does not grow
    // without end.
    static constexpr size_t MAX_RECORDED = 4096;

    explicit Haptics(Engine& engine);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // A player's switch: while off, calls are neither recorded nor felt.
    bool enabled = true;

    void Play(HapticType type);
    const std::vector<HapticCall>& calls() const { return calls_; }
    int Count(HapticType type) const;
    void ClearCalls() { calls_.clear(); }
    // True while a controller with rumble is connected (windowed runs only).
    bool HasController() const;

    static Rumble RumbleOf(HapticType type);

    // Windowed runs look for a controller now and then, so one plugged in later is found.
    void OnFrameStart(Engine& engine) override;

private:
    class ControllerRumble;

    Engine& engine_;
    std::vector<HapticCall> calls_;
    std::unique_ptr<ControllerRumble> controller_;
};

}  // namespace mf
