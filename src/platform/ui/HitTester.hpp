#pragma once
// A component the event system asks, at every pointer query, which of its objects lie under the
// pointer. The graphic raycaster of a canvas is one; a tester may also only watch the pointer
// (the debug menu's hidden tap code): it sees every query and reports nothing, so it takes no
// input from anything else. A watcher ignores queries marked `probe`: they are looks at what a
// tap would reach, with no pointer there. Testers are asked in order of their sorting order, highest first.
//
// A tester registers with the event system while it is active and enabled; a subclass that
// overrides OnEnable or OnDisable calls these versions too.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/ui/PointerEventData.hpp"
#include "platform/ui/PointerHit.hpp"

namespace mf {

class HitTester : public Component {
public:
    // Higher sorting orders are on top.
    virtual int SortingOrder() const { return 0; }
    // The camera whose view this tester tests, if any (screen overlays have none).
    virtual Component* EventCamera() const { return nullptr; }
    // Appends what lies under `pointer.position`, in any order.
    virtual void Raycast(const PointerEventData& pointer, std::vector<PointerHit>& hits) = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace mf
