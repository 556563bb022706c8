#include "platform/ui/CanvasUpdater.hpp"

#include <algorithm>
#include <memory>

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
    registered_ = true;
}

void CanvasUpdater::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Laid& c) { return c.canvas.Get() == &canvas || c.canvas.IsNull(); });
    registered_ = true;
}

void CanvasUpdater::LayoutAll() {
    const uint64_t structure = engine_->scene().structureVersion();
    const bool restructured = structure != structure_;
    const bool full = dirty_ || RectTransform::dataReads() != dataReads_;
    // A canvas goes only with a change of the structure: the list is pruned on those passes.
    if (restructured || full) std::erase_if(canvases_, [](const Laid& c) { return c.canvas.IsNull(); });
    dirty_ = false;
    structure_ = structure;
    dataReads_ = RectTransform::dataReads();
    const PixelRect area = engine_->application().SafeArea();
    // Nothing made, shown, hidden, registered or rescaled since the last pass, on the same safe
    // area: a canvas whose objects were not written since it was laid out is as it was then.
    const bool still = !restructured && !full && !registered_ && area == area_ && Canvas::scalingChanges() == scalings_;
    registered_ = false;
    area_ = area;
    scalings_ = Canvas::scalingChanges();
    if (still) {
        for (size_t i = 0, n = canvases_.size(); i < n && i < canvases_.size(); ++i) {
            const Laid& laid = canvases_[i];
            if (laid.rootAt == structure && !laid.root) continue;  // drawn with its root canvas
            if (laid.valid && laid.root && laid.transform->subtreeChangeStamp() <= laid.since) continue;
            Lay(i, area, structure, full);
        }
        return;
    }
    for (size_t i = 0, n = canvases_.size(); i < n && i < canvases_.size(); ++i) Lay(i, area, structure, full);
}

void CanvasUpdater::Lay(size_t i, const PixelRect& area, uint64_t structure, bool full) {
    Laid& laid = canvases_[i];
    Canvas* c = laid.canvas.Get();
    laid.valid = laid.valid && c;
    if (!c || !c->IsActiveAndEnabled()) return;
    bool relisted = false;  // what is below it, or whether it is a root canvas, changed
    if (laid.rootAt != structure) {
        const bool root = c->isRootCanvas();
        relisted = laid.rootAt == 0 || root != laid.root;
        laid.root = root;
        laid.rootAt = structure;
    }
    laid.transform = &c->transform();
    if (!laid.root) return;
    const RectTransform::Frame frame{c->RefreshRootOver(area), {0.5f, 0.5f}};  // as CanvasFrame
    // A change of the structure elsewhere (a label shown on another canvas) leaves this one
    // as it was when its list of objects reads the same.
    if (!laid.nodes || laid.nodesAt != structure) {
        listing_.clear();
        for (const auto& child : c->gameObject().children()) ListTree(*child, listing_);
        if (!laid.nodes || *laid.nodes != listing_) {
            if (!laid.nodes) laid.nodes = std::make_unique<std::vector<Node>>();
            *laid.nodes = listing_;  // both keep their room: no allocation once grown
            relisted = true;
        }
        laid.nodesAt = structure;
    }
    const bool all = full || relisted;
    const bool moved = all || !laid.valid || !(laid.frame == frame);
    const uint64_t since = laid.since;
    if (!moved && c->transform().subtreeChangeStamp() <= since) return;
    // The walk calls nothing that could change the list of canvases; the nodes stay put even so.
    const std::vector<Node>& nodes = *laid.nodes;
    LayoutNodes(nodes, 0, static_cast<uint32_t>(nodes.size()), frame, moved, since, all);
    if (i < canvases_.size() && canvases_[i].canvas.Get() == c) {
        Laid& done = canvases_[i];
        done.since = Transform::LatestStamp();
        done.frame = frame;
        done.valid = true;
    }
}

void CanvasUpdater::ListTree(SceneObject& object, std::vector<Node>& nodes) {
    // Hidden panels wait: nothing draws or taps them, a read of their placement syncs it on
    // the spot, and the first pass after they show (a change of the structure) lays them out
    // before they are drawn.
    if (!object.activeSelf()) return;
    const size_t at = nodes.size();
    nodes.push_back({&object.transform(), object.GetComponent<RectTransform>(), 0});
    for (const auto& child : object.children()) ListTree(*child, nodes);
    nodes[at].end = static_cast<uint32_t>(nodes.size());
}

void CanvasUpdater::LayoutNodes(const std::vector<Node>& nodes, uint32_t first, uint32_t end,
                                const RectTransform::Frame& parent, bool parentMoved, uint64_t since, bool full) {
    for (uint32_t i = first; i < end; i = nodes[i].end) {
        const Node& node = nodes[i];
        const Transform& t = *node.transform;
        // Not written since the canvas was last laid out, in the frame it was laid out in then.
        if (!parentMoved && t.subtreeChangeStamp() <= since) continue;
        RectTransform* rt = node.rect;
        if (rt && !full && rt->LaidOutIn(parent)) continue;
        if (rt && !parentMoved && t.changeStamp() <= since && rt->HasLaidOut()) {
            // Only something below was written: this rectangle and its frame are as they were.
            LayoutNodes(nodes, i + 1, node.end, rt->laidOutFrame(), false, since, full);
            rt->RecordLayout(parent, rt->laidOutFrame());
            continue;
        }
        const RectTransform::Frame frame = rt ? rt->SyncWithin(parent) : RectTransform::Frame{};
        // Below an object without a rectangle the frame is always the same point.
        const bool moved = full || (rt && rt->FrameMovedFrom(frame));
        LayoutNodes(nodes, i + 1, node.end, frame, moved, since, full);
        if (rt) rt->RecordLayout(parent, frame);
    }
}

}  // namespace mf
