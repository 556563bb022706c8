#pragma once
// One object under the pointer, as a hit tester reports it.
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"

namespace mf {

class HitTester;

struct PointerHit {
    Ref<SceneObject> object;
    HitTester* tester = nullptr;  // filled in by the event system
    int depth = 0;                // within one tester: higher is drawn later, on top
    float distance = 0.0f;        // from the eye; nearer wins between equal depths
};

}  // namespace mf
