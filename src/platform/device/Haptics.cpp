/*
 * Turns each named feedback into two motor strengths and a duration, and keeps a record of the
 * calls. Play writes the record first and then hands the rumble to a ControllerRumble, whose
 * implementation is chosen at compile time: browser vibration under Emscripten, SDL game
 * controllers elsewhere. OnFrameStart creates that object on the first frame that is not headless
 * and polls it from then on; before that, Play only records.
 */
#include "platform/device/Haptics.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <SDL.h>
#endif

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace mf {

#ifdef __EMSCRIPTEN__
// In the browser the rumbles go to the device's own vibration motor, where the browser offers one.
class Haptics::ControllerRumble {
public:
    void Poll(double) {}
    void Send(const Rumble& r) {
        // The browser call takes a duration alone, so low and high go unused. Without the check,
        // calling a missing vibrate would throw in JavaScript.
        if (connected()) EM_ASM({ navigator.vibrate($0); }, static_cast<int>(r.milliseconds));
    }
    bool connected() const {
        return EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0;
    }
};
#else
namespace {
constexpr double CONTROLLER_LOOK_INTERVAL = 2.0;  // seconds of real time between searches
}  // namespace

// Sends rumbles to the first attached game controller that can rumble. Silent without one, or
// when SDL's controller support cannot start.
class Haptics::ControllerRumble {
public:
    ControllerRumble() {
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!started_) Log::Warning(std::string("Haptics: no game controller support: ") + SDL_GetError());
    }
    ~ControllerRumble() {
        // The pad is closed while its subsystem still runs, and only a successful init is balanced
        // by a quit, because SDL counts them.
        if (pad_) SDL_GameControllerClose(pad_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    void Poll(double now) {
        if (!started_) return;
        // An unplugged pad must be forgotten here, or pad_ would stay set and no search would run
        // again.
        if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
        }
        if (pad_ || now < nextLook_) return;
        // Set before the search, so a fruitless one waits too: a look at 10.0 s puts the next at
        // 12.0 s.
        nextLook_ = now + CONTROLLER_LOOK_INTERVAL;
        for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* p = SDL_GameControllerOpen(i);
            // SDL can only tell whether an opened controller rumbles, so each candidate is opened
            // first and closed again if it does not.
            if (p && SDL_GameControllerHasRumble(p)) {
                pad_ = p;
                Log::Info(std::string("Haptics: rumble on ") + (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "a controller"));
            } else if (p) {
                SDL_GameControllerClose(p);
            }
        }
    }
    void Send(const Rumble& r) {
        if (!pad_) return;
        // 0.25 becomes 0.25 * 65535 = 16383.75, cut to 16383. The clamp keeps the product within
        // 16 bits.
        auto strength = [](float s) { return static_cast<Uint16>(std::clamp(s, 0.0f, 1.0f) * 0xFFFF); };
        SDL_GameControllerRumble(pad_, strength(r.low), strength(r.high), static_cast<Uint32>(r.milliseconds));
    }
    bool connected() const { return pad_ != nullptr; }

private:
    bool started_ = false;
    SDL_GameController* pad_ = nullptr;
    double nextLook_ = 0;
};
#endif

Haptics::Haptics(Engine& engine) : engine_(engine) {}
Haptics::~Haptics() = default;

Haptics::Rumble Haptics::RumbleOf(HapticType type) {
    switch (type) {
        case HapticType::Selection: return {0.0f, 0.25f, 15};
        case HapticType::Success: return {0.35f, 0.7f, 90};
        case HapticType::Warning: return {0.5f, 0.5f, 120};
        case HapticType::Failure: return {0.8f, 0.4f, 200};
        case HapticType::LightImpact: return {0.1f, 0.35f, 25};
        case HapticType::MediumImpact: return {0.35f, 0.55f, 40};
        case HapticType::HeavyImpact: return {0.75f, 0.8f, 60};
        case HapticType::RigidImpact: return {0.2f, 1.0f, 20};
        case HapticType::SoftImpact: return {0.5f, 0.1f, 50};
    }
    // Reached only by a value outside the enum; both motors stay still.
    return {0, 0, 0};
}

void Haptics::Play(HapticType type) {
    if (!enabled) return;
    // At 4096 records the oldest 2048 go in one step, so the remaining ones are not shifted on
    // every call.
    if (calls_.size() >= MAX_RECORDED) calls_.erase(calls_.begin(), calls_.begin() + MAX_RECORDED / 2);
    calls_.push_back({type, engine_.time().frameCount});
    if (controller_) controller_->Send(RumbleOf(type));
}

int Haptics::Count(HapticType type) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const HapticCall& c) { return c.type == type; }));
}

bool Haptics::HasController() const { return controller_ && controller_->connected(); }

void Haptics::OnFrameStart(Engine& engine) {
    if (engine.application().headless) return;
    if (!controller_) controller_ = std::make_unique<ControllerRumble>();
    controller_->Poll(engine.time().RealtimeSinceStartup());
}

}  // namespace mf
