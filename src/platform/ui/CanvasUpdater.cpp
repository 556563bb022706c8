#include "platform/ui/CanvasUpdater.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

CanvasUpdater::CanvasUpdater(Engine& engine) {
    for (const auto& root : engine.scene().roots())
        for (Canvas* c : root->GetComponentsInChildren<Canvas>())
            if (c->IsActiveAndEnabled()) Register(*c);
}

void CanvasUpdater::Register(Canvas& canvas) {
    for (const auto& c : canvases_)
        if (c.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void CanvasUpdater::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c.Get() == &canvas || c.IsNull(); });
}

void CanvasUpdater::LayoutAll() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return c.IsNull(); });
    auto canvases = canvases_;  // a layout never enables canvases, but stay safe against it
    for (const auto& ref : canvases) {
        Canvas* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled() || !c->isRootCanvas()) continue;
        c->Refresh();
        RectTransform::Frame frame = RectTransform::CanvasFrame(*c);
        for (const auto& child : c->gameObject().children()) LayoutTree(*child, frame);
    }
}

void CanvasUpdater::LayoutTree(SceneObject& object, const RectTransform::Frame& parent) {
    // Hidden panels wait: nothing draws or taps them, a read of their placement syncs it on
    // the spot, and the first pass after they show lays them out before they are drawn.
    if (!object.activeSelf()) return;
    auto* rt = object.GetComponent<RectTransform>();
    RectTransform::Frame frame = rt ? rt->SyncWithin(parent) : RectTransform::Frame{};
    for (const auto& child : object.children()) LayoutTree(*child, frame);
}

}  // namespace mf
