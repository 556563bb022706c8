/*
 * Decides whether a tap at an object's centre would work it, and words the reason when it would
 * not. Of checks active state, receiver and screen position before the hit test, and returns at
 * the first failure, so point and taker are filled in only as far as it got. TappablePaths walks
 * the scene from its roots and keeps the objects that pass Of.
 */
#include "platform/ui/TapCheck.hpp"

#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"

namespace mf {

namespace {

// Only an enabled Selectable with interactable off refuses the tap; a receiver that has no
// Selectable passes.
bool Interactable(const SceneObject& receiver) {
    for (const auto& c : receiver.components())
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->IsActiveAndEnabled() && !s->interactable)
            return false;
    return true;
}

void CollectTappable(Engine& engine, EventSystem& events, SceneObject& object, std::vector<std::string>& paths) {
    // Children of an inactive object are inactive too, so the whole branch is skipped.
    if (!object.activeInHierarchy()) return;
    // Only objects that are their own receiver are listed; a label inside a button would otherwise
    // add a second path for the same control.
    if (EventSystem::Receiver(&object) == &object && TapCheck::Of(engine, events, object).ok())
        paths.push_back(object.Path());
    for (const auto& child : object.children()) CollectTappable(engine, events, *child, paths);
}

}  // namespace

std::string TapCheck::Describe() const {
    char at[64];
    std::snprintf(at, sizeof at, " (%.0f, %.0f)", point.x, point.y);
    switch (verdict) {
        case Verdict::Tappable: return std::string("takes a tap at") + at;
        case Verdict::Inactive: return "is inactive";
        case Verdict::NoReceiver: return "takes no taps (no button, toggle or click receiver)";
        case Verdict::OffScreen: return std::string("is off screen: the centre of its rectangle is at") + at;
        case Verdict::Covered: {
            std::string by = taker ? taker->Path() : std::string("nothing");
            return "is covered: a tap at" + std::string(at) + " reaches " + by;
        }
        case Verdict::NotInteractable: return "is not interactable";
    }
    return "";
}

TapCheck TapCheck::Of(Engine& engine, EventSystem& events, SceneObject& object) {
    TapCheck check;
    if (!object.activeInHierarchy()) {
        check.verdict = Verdict::Inactive;
        return check;
    }
    SceneObject* receiver = EventSystem::Receiver(&object);
    // The verdict is still NoReceiver, its default.
    if (!receiver) return check;
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) {
        check.verdict = Verdict::OffScreen;
        return check;
    }
    Rect onScreen = rect->ScreenRect();
    check.point = onScreen.center();
    const Application& app = engine.application();
    Rect screen{0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
    // The centre decides, not visibility: on a screen 1080 wide, a rectangle from 900 to 1300 has
    // its centre at 1100 and counts as off screen.
    if (onScreen.width <= 0 || onScreen.height <= 0 || !screen.Contains(check.point)) {
        check.verdict = Verdict::OffScreen;
        return check;
    }
    TapTarget target = events.WhatTakesTap(check.point);
    check.taker = target.top;
    // Receivers are compared rather than the topmost object, so a button's own label lying on top
    // does not count as covering it.
    if (target.receiver.Get() != receiver)
        check.verdict = Verdict::Covered;
    else
        check.verdict = Interactable(*receiver) ? Verdict::Tappable : Verdict::NotInteractable;
    return check;
}

std::vector<std::string> TapCheck::TappablePaths(Engine& engine, EventSystem& events) {
    std::vector<std::string> paths;
    // Collect from a copy of the roots: the checks lay out canvases but create nothing.
    for (const auto& root : engine.scene().roots()) CollectTappable(engine, events, *root, paths);
    return paths;
}

}  // namespace mf
