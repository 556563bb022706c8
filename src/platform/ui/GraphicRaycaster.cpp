#include "platform/ui/GraphicRaycaster.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

MF_REGISTER_COMPONENT(GraphicRaycaster)

int GraphicRaycaster::SortingOrder() const {
    auto* c = GetComponent<Canvas>();
    return c ? c->EffectiveSortingOrder() : 0;
}

void GraphicRaycaster::Raycast(const PointerEventData& pointer, std::vector<PointerHit>& hits) {
    SceneObject& self = gameObject();
    RectTransform::Frame frame;
    auto* canvas = GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) {
        canvas->Refresh();
        frame = RectTransform::CanvasFrame(*canvas);
    } else if (auto* rt = GetComponent<RectTransform>()) {
        rt->SyncChain();
        frame = {rt->Size(), rt->pivot()};
    }
    Matrix4x4 toWorld = transform().localToWorldMatrix();
    int depth = 0;
    TestGraphics(self, frame, toWorld, pointer.position, depth, hits);
    for (const auto& child : self.children()) Collect(*child, frame, pointer.position, depth, hits);
}

void GraphicRaycaster::Collect(SceneObject& object, const RectTransform::Frame& parent, Vector2 point, int& depth,
                               std::vector<PointerHit>& hits) {
    if (!object.activeSelf()) return;
    auto* nested = object.GetComponent<GraphicRaycaster>();
    if (nested && nested->IsActiveAndEnabled() && object.GetComponent<Canvas>()) return;
    auto* rt = object.GetComponent<RectTransform>();
    RectTransform::Frame frame = rt ? rt->SyncWithin(parent) : RectTransform::Frame{};
    // The transform keeps its world matrix (its parent's times its own placement): most of a
    // canvas stands still between two taps.
    const Matrix4x4 toWorld = object.transform().localToWorldMatrix();
    if (rt) TestGraphics(object, frame, toWorld, point, depth, hits);
    for (const auto& child : object.children()) Collect(*child, frame, point, depth, hits);
}

void GraphicRaycaster::TestGraphics(SceneObject& object, const RectTransform::Frame& frame, const Matrix4x4& toWorld,
                                    Vector2 point, int& depth, std::vector<PointerHit>& hits) {
    bool inside = false, tested = false;
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->IsActiveAndEnabled() || !g->raycastTarget) continue;
        int d = depth++;
        if (!tested) {
            inside = RectTransform::CornersContain(RectTransform::CornersOf(frame.LocalRect(), toWorld), point);
            tested = true;
        }
        if (inside) hits.push_back({Ref<SceneObject>(&object), this, d, 0.0f});
    }
}

}  // namespace mf
