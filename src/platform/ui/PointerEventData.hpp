#pragma once
// The state of the one pointer (the mouse, or a finger) as the event system sees it during a
// pointer query. Positions are screen pixels from the bottom-left corner.
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Vector2.hpp"

namespace mf {

struct PointerEventData {
    Vector2 position;
    Vector2 pressPosition;           // where the current (or last) press began
    bool pressed = false;            // the button or finger is down
    bool eligibleForClick = false;   // a press is under way that a release can turn into a click
    Ref<SceneObject> pointerPress;   // the object the current press went to, if any
    Ref<SceneObject> pointerCurrentRaycast;  // the topmost object under the pointer at this query
    int clickCount = 0;              // clicks delivered so far
    // A look at what lies under a point with no pointer there (EventSystem::WhatTakesTap):
    // testers that only watch the pointer ignore it.
    bool probe = false;
};

}  // namespace mf
