#pragma once
// Pointer input for the user interface: one pointer (the mouse, or one finger), pressed,
// released and moved in screen pixels from the bottom-left corner.
//
// Every pointer query (each press, release and move, and once a frame while the pointer is held)
// asks every registered hit tester what lies under the pointer and orders the answers topmost
// first: higher sorting order first; between testers of equal order the one later in the scene's
// hierarchy (drawn later); within a tester the greater depth. The topmost object alone takes the
// event (see PointerHandlers.hpp): a press goes to it, and the release clicks it when it is
// released over the same object.
//
// A host queues its input between frames (Queue...), and it is delivered at the start of the next
// frame, before posted work and Start; the input script and tests act at once.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/HitTester.hpp"
#include "platform/ui/PointerEventData.hpp"
#include "platform/ui/PointerHit.hpp"
#include "platform/ui/TapTarget.hpp"

namespace mf {

class Button;
class Engine;

class EventSystem : public EngineModule {
public:
    // Picks up the hit testers that were enabled before the module existed.
    explicit EventSystem(Engine& engine);

    void QueuePointerDown(Vector2 position);
    void QueuePointerUp(Vector2 position);
    void QueuePointerMove(Vector2 position);

    // A press at `position`; a pointer already down is released first, as a finger must lift
    // before it can land again.
    void PointerDown(Vector2 position);
    // The release of the press (at `position`, or where the pointer is); nothing when up.
    void PointerUp(Vector2 position);
    void PointerUp();
    void PointerMove(Vector2 position);
    // A press and its release at one point.
    void Tap(Vector2 position);

    // Clicks an object directly, as a tap on it would (down, up and click, in that order, to the
    // object or its nearest parent with a down or click handler), without hit testing; the input script's
    // click by path and the letter keys. False when nothing there takes pointer events.
    static bool Click(SceneObject& object);

    // What lies under the pointer described by `pointer`, topmost first.
    std::vector<PointerHit> RaycastAll(const PointerEventData& pointer);
    // What a tap at `position` would reach, found by the same hit testing as a real tap but
    // without sending any event, so that players, scripts and checks can look before tapping.
    TapTarget WhatTakesTap(Vector2 position);
    // The object a press or click that lands on `object` goes to: it, or its nearest parent with
    // an active, enabled press or click handler; null when none takes it.
    static SceneObject* Receiver(SceneObject* object);
    const PointerEventData& pointer() const { return pointer_; }

    // Told of every press a button takes (a tap, a click by path or a bound key), before the
    // button runs its calls: where the game hangs its tap feedback.
    std::function<void(Button&)> onButtonPressed;

    void RegisterHitTester(HitTester& tester);
    void UnregisterHitTester(HitTester& tester);

    void OnFrameStart(Engine& engine) override;

private:
    enum class QueuedKind { Down, Up, Move };
    struct Queued {
        QueuedKind kind;
        Vector2 position;
    };

    SceneObject* Query();
    // RaycastAll into `all`.
    void RaycastInto(const PointerEventData& pointer, std::vector<PointerHit>& all);

    struct Ranked {
        HitTester* tester = nullptr;
        int order = 0;
        std::vector<size_t> key;  // sibling indices from the root down
        size_t index = 0;         // registration order among the active testers
    };
    std::vector<Ranked> ranked_;    // the testers of a query, in the order they are asked
    std::vector<PointerHit> mine_;  // one tester's hits
    std::vector<PointerHit> hits_;  // the hits of the last tap check or query

    Engine* engine_;
    PointerEventData pointer_;
    std::vector<Ref<HitTester>> testers_;
    std::vector<Queued> queue_;
    long long lastQueryFrame_ = -1;
};

}  // namespace mf
