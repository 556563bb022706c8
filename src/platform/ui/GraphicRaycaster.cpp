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
    int depth = 0;
    Collect(gameObject(), pointer.position, depth, hits);
}

void GraphicRaycaster::Collect(SceneObject& object, Vector2 point, int& depth, std::vector<PointerHit>& hits) {
    if (!object.activeInHierarchy()) return;
    if (&object != &gameObject()) {
        auto* nested = object.GetComponent<GraphicRaycaster>();
        if (nested && nested->IsActiveAndEnabled() && object.GetComponent<Canvas>()) return;
    }
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->IsActiveAndEnabled() || !g->raycastTarget) continue;
        int d = depth++;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(point)) hits.push_back({Ref<SceneObject>(&object), this, d, 0.0f});
    }
    for (const auto& child : object.children()) Collect(*child, point, depth, hits);
}

}  // namespace mf
