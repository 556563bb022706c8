#include "platform/ui/CanvasUpdater.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

CanvasUpdater::CanvasUpdater(Engine& engine) : engine_(&engine) {
    for (const auto& root : engine.scene().roots())
        for (Canvas* c : root->GetComponentsInChildren<Canvas>())
            if (c->IsActiveAndEnabled()) Register(*c);
}

void CanvasUpdater::Register(Canvas& canvas) {
    for (const auto& c : canvases_)
        if (c.canvas.Get() == &canvas) return;
    canvases_.push_back({Ref<Canvas>(&canvas), 0, {}, false});
}

void CanvasUpdater::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Laid& c) { return c.canvas.Get() == &canvas || c.canvas.IsNull(); });
}

void CanvasUpdater::LayoutAll() {
    std::erase_if(canvases_, [](const Laid& c) { return c.canvas.IsNull(); });
    const uint64_t structure = engine_->scene().structureVersion();
    const bool full = dirty_ || structure != structure_ || RectTransform::dataReads() != dataReads_;
    dirty_ = false;
    structure_ = structure;
    dataReads_ = RectTransform::dataReads();
    // A layout never enables canvases, but stay safe against it: walk by index, new ones wait.
    for (size_t i = 0, n = canvases_.size(); i < n && i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i].canvas.Get();
        if (!c || !c->IsActiveAndEnabled() || !c->isRootCanvas()) continue;
        const RectTransform::Frame frame{c->RefreshRoot(), {0.5f, 0.5f}};  // as CanvasFrame
        Transform& t = c->transform();
        if (!full && canvases_[i].valid && canvases_[i].stamp == t.subtreeChangeStamp() && canvases_[i].frame == frame)
            continue;
        for (const auto& child : c->gameObject().children()) LayoutTree(*child, frame, full);
        if (i < canvases_.size() && canvases_[i].canvas.Get() == c) canvases_[i] = {canvases_[i].canvas, t.subtreeChangeStamp(), frame, true};
    }
}

void CanvasUpdater::LayoutTree(SceneObject& object, const RectTransform::Frame& parent, bool full) {
    // Hidden panels wait: nothing draws or taps them, a read of their placement syncs it on
    // the spot, and the first pass after they show lays them out before they are drawn.
    if (!object.activeSelf()) return;
    auto* rt = object.GetComponent<RectTransform>();
    if (rt && !full && rt->LaidOutIn(parent)) return;
    RectTransform::Frame frame = rt ? rt->SyncWithin(parent) : RectTransform::Frame{};
    for (const auto& child : object.children()) LayoutTree(*child, frame, full);
    if (rt) rt->RecordLayout(parent);
}

}  // namespace mf
