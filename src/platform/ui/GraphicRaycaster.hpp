#pragma once
// The hit tester of a canvas: the graphics on it that receive hits (active, enabled, marked
// raycastTarget) and contain the pointer, the last drawn on top. A nested canvas with a
// raycaster of its own tests its own graphics.
#include "platform/assets/Registration.hpp"
#include "platform/ui/HitTester.hpp"

namespace mf {

class Canvas;

class GraphicRaycaster : public HitTester {
    MF_COMPONENT(GraphicRaycaster)
public:
    int SortingOrder() const override;
    void Raycast(const PointerEventData& pointer, std::vector<PointerHit>& hits) override;

private:
    void Collect(SceneObject& object, Vector2 point, int& depth, std::vector<PointerHit>& hits);
};

}  // namespace mf
