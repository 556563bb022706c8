/*
 * Turns vibration requests into a bounded call log and, when asked for at construction, into real
 * rumble. Each request passes through Record first, which either returns the preset failure or
 * stores the call with its frame; the motor is touched only after that succeeds. ControllerRumble
 * has a browser and an SDL form with the same Find, Rumble and Stop, so the bridge's methods need
 * no platform branches.
 */
#include "platform/device/AndroidVibratorBridge.hpp"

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
// In the browser: the device's vibration motor, where the browser offers one.
class AndroidVibratorBridge::ControllerRumble {
public:
    bool Find() { return EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0; }
    void Rumble(int64_t milliseconds) {
        // Clamped while still 64 bits wide, so the narrowing cast cannot wrap; a negative length
        // becomes 0 and a long one stops at ten seconds.
        EM_ASM({ if (typeof navigator.vibrate === 'function') navigator.vibrate($0); },
               static_cast<int>(std::clamp<int64_t>(milliseconds, 0, 10000)));
    }
    void Stop() {
        EM_ASM({ if (typeof navigator.vibrate === 'function') navigator.vibrate(0); });
    }
};
#else
// The first game controller with a rumble motor, looked for again when none is attached.
class AndroidVibratorBridge::ControllerRumble {
public:
    ControllerRumble() {
        // Remembered so that the destructor gives back only a subsystem reference that was really
        // taken; SDL counts them.
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!started_) Log::Warning(std::string("vibrator: no game controller support: ") + SDL_GetError());
    }
    ~ControllerRumble() {
        // The controller is closed while its subsystem is still running.
        if (pad_) SDL_GameControllerClose(pad_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool Find() {
        if (!started_) return false;
        // The handle stays non-null after the controller is unplugged, and the search below runs
        // only while it is null, so a detached one is closed first.
        if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
        }
        for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* p = SDL_GameControllerOpen(i);
            // The first controller with a rumble motor is kept open; others opened for the test
            // are closed again at once.
            if (p && SDL_GameControllerHasRumble(p))
                pad_ = p;
            else if (p)
                SDL_GameControllerClose(p);
        }
        return pad_ != nullptr;
    }
    void Rumble(int64_t milliseconds) {
        // Searching on each request lets a controller plugged in later take over.
        if (!Find()) return;
        auto ms = static_cast<Uint32>(std::clamp<int64_t>(milliseconds, 0, 10000));
        // Both motors get 0xC000 of a possible 0xFFFF, about three quarters of full strength.
        SDL_GameControllerRumble(pad_, 0xC000, 0xC000, ms);
    }
    void Stop() {
        if (pad_) SDL_GameControllerRumble(pad_, 0, 0, 0);
    }

private:
    bool started_ = false;
    SDL_GameController* pad_ = nullptr;
};
#endif

AndroidVibratorBridge::AndroidVibratorBridge(Engine& engine, bool hasVibrator, bool rumble)
    : engine_(engine), hasVibrator_(hasVibrator) {
    if (rumble) rumble_ = std::make_unique<ControllerRumble>();
}

// Defined here because ControllerRumble is only declared in the header, and unique_ptr needs the
// complete type to delete it.
AndroidVibratorBridge::~AndroidVibratorBridge() = default;

std::optional<Error> AndroidVibratorBridge::Connect() { return failure_; }

Result<bool> AndroidVibratorBridge::HasVibrator() {
    if (failure_) return *failure_;
    // With rumble on, the answer follows the controllers present now and hasVibrator_ is ignored;
    // the search may open one.
    if (rumble_) return rumble_->Find();
    return hasVibrator_;
}

bool AndroidVibratorBridge::SupportsVibration() {
    auto has = HasVibrator();
    return has.ok() && *has;
}

std::optional<Error> AndroidVibratorBridge::Record(Call call) {
    if (failure_) return failure_;
    call.frame = engine_.time().frameCount;
    // At the limit the oldest call gives way, so an index into calls() does not stay tied to one
    // call.
    if (calls_.size() >= MAX_RECORDED) calls_.erase(calls_.begin());
    calls_.push_back(std::move(call));
    return std::nullopt;
}

std::optional<Error> AndroidVibratorBridge::Vibrate(int64_t milliseconds) {
    if (auto e = Record({CallKind::Vibrate, milliseconds, {}, -1})) return e;
    if (rumble_) rumble_->Rumble(milliseconds);
    return std::nullopt;
}

std::optional<Error> AndroidVibratorBridge::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
    if (auto e = Record({CallKind::VibratePattern, 0, pattern, repeat})) return e;
    // A controller cannot follow a pattern; it feels the longest pulse (odd entries vibrate).
    int64_t longest = 0;
    // The pattern {0, 100, 50, 300} gives 300, from entries 1 and 3. An empty or one-entry pattern
    // leaves 0: it is recorded but nothing rumbles.
    for (size_t i = 1; i < pattern.size(); i += 2) longest = std::max(longest, pattern[i]);
    if (rumble_ && longest > 0) rumble_->Rumble(longest);
    return std::nullopt;
}

std::optional<Error> AndroidVibratorBridge::Cancel() {
    if (auto e = Record({CallKind::Cancel, 0, {}, -1})) return e;
    if (rumble_) rumble_->Stop();
    return std::nullopt;
}

std::optional<Error> AndroidVibratorBridge::DefaultVibrate() {
    if (auto e = Record({CallKind::DefaultVibrate, DEFAULT_VIBRATION_MS, {}, -1})) return e;
    if (rumble_) rumble_->Rumble(DEFAULT_VIBRATION_MS);
    return std::nullopt;
}

}  // namespace mf
