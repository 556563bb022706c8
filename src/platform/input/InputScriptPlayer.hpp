#pragma once
// Plays an input script (InputScript.hpp) into a running engine: at the start of each frame,
// before posted work and Start, it performs the events of that frame in their written order
// (and any of earlier frames it has not reached yet). A click by path is a finger's tap at the
// centre of that object's rectangle on the screen, through the event system's hit testing. When
// that tap would not work the object (it is missing, inactive, not interactable, off screen, or
// covered by another object) the line is an error naming what the tap reached, and the run ends
// with FAILED_CLICK_STATUS; a covered or not interactable object still gets the tap, as a finger
// would give it. A key no active letter button is bound to and a release while the pointer is up
// are warnings and skipped. A press while the pointer is down releases it first.
//
// A host:  auto player = InputScriptPlayer::Install(engine, options.inputScript);
//          if (!player) { print player.error().message; exit 2; }
#include <string>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Result.hpp"
#include "platform/input/InputScript.hpp"

namespace mf {

class Engine;

class InputScriptPlayer : public EngineModule {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    // Reads the script at `path` and adds a player for it to the engine, with the event system
    // it needs if the engine has none yet; the error names the file and line.
    static Result<InputScriptPlayer*> Install(Engine& engine, const std::string& path);

    const InputScript& script() const { return script_; }
    // Whether every event has been performed.
    bool Finished() const { return next_ >= script_.events().size(); }
    size_t PerformedCount() const { return next_; }
    // How many clicks by path did not work their object.
    int failedClicks() const { return failedClicks_; }

    // The exit status of a run some of whose clicks failed.
    static constexpr int FAILED_CLICK_STATUS = 3;
    // FAILED_CLICK_STATUS when `player` has failed clicks (logged once more as a summary),
    // otherwise 0 (and for no player).
    static int ExitStatus(const InputScriptPlayer* player);

    void OnFrameStart(Engine& engine) override;

private:
    void Perform(Engine& engine, const InputEvent& event);
    void Click(Engine& engine, const InputEvent& event);

    InputScript script_;
    size_t next_ = 0;
    int failedClicks_ = 0;
};

}  // namespace mf
