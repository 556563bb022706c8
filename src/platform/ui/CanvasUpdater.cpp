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
    Laid laid;
    laid.canvas = Ref<Canvas>(&canvas);
    canvases_.push_back(std::move(laid));
}

void CanvasUpdater::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Laid& c) { return c.canvas.Get() == &canvas || c.canvas.IsNull(); });
}

void CanvasUpdater::LayoutAll() {
    const uint64_t structure = engine_->scene().structureVersion();
    const bool full = dirty_ || structure != structure_ || RectTransform::dataReads() != dataReads_;
    // A canvas goes only with a change of the structure: the list is pruned on those passes.
    if (full) std::erase_if(canvases_, [](const Laid& c) { return c.canvas.IsNull(); });
    dirty_ = false;
    structure_ = structure;
    dataReads_ = RectTransform::dataReads();
    const PixelRect area = engine_->application().SafeArea();
    // A layout never enables canvases, but stay safe against it: walk by index, new ones wait.
    for (size_t i = 0, n = canvases_.size(); i < n && i < canvases_.size(); ++i) {
        Laid& laid = canvases_[i];
        Canvas* c = laid.canvas.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (laid.rootAt != structure) {
            laid.root = c->isRootCanvas();
            laid.rootAt = structure;
        }
        if (!laid.root) continue;
        const RectTransform::Frame frame{c->RefreshRootOver(area), {0.5f, 0.5f}};  // as CanvasFrame
        Transform& t = c->transform();
        const bool moved = full || !laid.valid || !(laid.frame == frame);
        const uint64_t since = laid.since;
        if (!moved && t.subtreeChangeStamp() <= since) continue;
        for (const auto& child : c->gameObject().children()) LayoutTree(*child, frame, moved, since, full);
        if (i < canvases_.size() && canvases_[i].canvas.Get() == c) {
            Laid& done = canvases_[i];  // the walk may have grown the list
            done.since = Transform::LatestStamp();
            done.frame = frame;
            done.valid = true;
        }
    }
}

void CanvasUpdater::LayoutTree(SceneObject& object, const RectTransform::Frame& parent, bool parentMoved,
                               uint64_t since, bool full) {
    // Hidden panels wait: nothing draws or taps them, a read of their placement syncs it on
    // the spot, and the first pass after they show lays them out before they are drawn.
    if (!object.activeSelf()) return;
    // Not written since the canvas was last laid out, in the frame it was laid out in then.
    const Transform& t = object.transform();
    if (!parentMoved && t.subtreeChangeStamp() <= since) return;
    auto* rt = object.GetComponent<RectTransform>();
    if (rt && !full && rt->LaidOutIn(parent)) return;
    if (rt && !parentMoved && t.changeStamp() <= since && rt->HasLaidOut()) {
        // Only something below was written: this rectangle and its frame are as they were.
        for (const auto& child : object.children()) LayoutTree(*child, rt->laidOutFrame(), false, since, full);
        rt->RecordLayout(parent, rt->laidOutFrame());
        return;
    }
    const RectTransform::Frame frame = rt ? rt->SyncWithin(parent) : RectTransform::Frame{};
    // Below an object without a rectangle the frame is always the same point.
    const bool moved = full || (rt && rt->FrameMovedFrom(frame));
    for (const auto& child : object.children()) LayoutTree(*child, frame, moved, since, full);
    if (rt) rt->RecordLayout(parent, frame);
}

}  // namespace mf
