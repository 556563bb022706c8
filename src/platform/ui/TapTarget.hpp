#pragma once
// What a tap at one screen point would reach (EventSystem::WhatTakesTap).
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"

namespace mf {

struct TapTarget {
    Ref<SceneObject> top;       // the topmost object under the point; null over nothing
    Ref<SceneObject> receiver;  // what takes the press and click: `top` or a parent of it; may be null
};

}  // namespace mf
