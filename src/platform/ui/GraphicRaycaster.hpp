#pragma once
// The hit tester of a canvas: the graphics on it that receive hits (active, enabled, marked
// raycastTarget) and contain the pointer, the last drawn on top. A nested canvas with a
// raycaster of its own tests its own graphics.
#include "platform/assets/Registration.hpp"
#include "platform/ui/HitTester.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

class Canvas;

class GraphicRaycaster : public HitTester {
    MF_COMPONENT(GraphicRaycaster)
public:
    int SortingOrder() const override;
    void Raycast(const PointerEventData& pointer, std::vector<PointerHit>& hits) override;

private:
    // Lays out and tests one object and what is under it, knowing its parent's frame, so that a
    // whole canvas costs one walk.
    void Collect(SceneObject& object, const RectTransform::Frame& parent, Vector2 point, int& depth,
                 std::vector<PointerHit>& hits);
    void TestGraphics(SceneObject& object, const RectTransform::Frame& frame, const Matrix4x4& toWorld, Vector2 point,
                      int& depth, std::vector<PointerHit>& hits);
};

}  // namespace mf
