#include "platform/ui/GraphicRaycaster.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/PlacementStamp.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

MF_REGISTER_COMPONENT(GraphicRaycaster)

int GraphicRaycaster::SortingOrder() const {
    auto* c = GetComponent<Canvas>();
    return c ? c->EffectiveSortingOrder() : 0;
}

void GraphicRaycaster::List() {
    const uint64_t version = engine().scene().structureVersion();
    if (listedVersion_ == version && !entries_.empty()) return;
    listedVersion_ = version;
    entries_.clear();
    graphics_.clear();
    ListObject(gameObject(), 0);
    placed_.assign(entries_.size(), Placed{});
    moved_.assign(entries_.size(), true);
}

void GraphicRaycaster::ListObject(SceneObject& object, uint32_t parent) {
    const auto index = static_cast<uint32_t>(entries_.size());
    Entry entry;
    entry.object = &object;
    entry.rect = object.GetComponent<RectTransform>();
    entry.parent = parent;
    entry.firstGraphic = static_cast<uint32_t>(graphics_.size());
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) graphics_.push_back(g);
    entry.graphics = static_cast<uint32_t>(graphics_.size()) - entry.firstGraphic;
    if (index > 0 && object.GetComponent<Canvas>()) entry.nested = object.GetComponent<GraphicRaycaster>();
    entries_.push_back(entry);
    // Below an inactive object nothing is hit; activating it changes the structure.
    if (object.activeSelf())
        for (const auto& child : object.children()) ListObject(*child, index);
    entries_[index].end = static_cast<uint32_t>(entries_.size());
}

void GraphicRaycaster::Raycast(const PointerEventData& pointer, std::vector<PointerHit>& hits) {
    List();
    // Rectangles read from editor data since the last query may place anything anew.
    if (dataReads_ != RectTransform::dataReads()) {
        dataReads_ = RectTransform::dataReads();
        for (Placed& p : placed_) p.stamp = 0;
    }
    RectTransform::Frame frame;
    auto* canvas = GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) {
        canvas->Refresh();
        frame = RectTransform::CanvasFrame(*canvas);
    } else if (auto* rt = GetComponent<RectTransform>()) {
        rt->SyncChain();
        frame = {rt->Size(), rt->pivot()};
    }
    Placed& root = placed_[0];
    const uint64_t rootStamp = PlacementStamp(transform());
    moved_[0] = root.stamp == 0 || root.stamp != rootStamp || !(root.frame == frame);
    if (moved_[0]) {
        root.stamp = rootStamp;
        root.frame = frame;
        root.corners = RectTransform::CornersOf(frame.LocalRect(), transform().localToWorldMatrix());
    }
    // No transform of the canvas written since the last query: everything laid out then stands.
    const bool still = !moved_[0] && stillStamp_ == transform().subtreeChangeStamp();
    int depth = 0;
    TestGraphics(0, pointer.position, depth, hits);
    // Each object is laid out in its parent's frame, which the walk has just worked out: a whole
    // canvas costs one pass, and what stood still since the last query costs a compare.
    for (uint32_t i = 1; i < entries_.size();) {
        const Entry& e = entries_[i];
        if (!e.object->activeSelf() || (e.nested && e.nested->IsActiveAndEnabled())) {
            // Not looked at now, so not kept up to date: laid out afresh when it is next.
            placed_[i].stamp = 0;
            i = e.end;
            continue;
        }
        if (still && placed_[i].stamp != 0)
            moved_[i] = false;
        else
            Place(i);
        if (e.rect) TestGraphics(i, pointer.position, depth, hits);
        ++i;
    }
    stillStamp_ = transform().subtreeChangeStamp();  // the layout above may have written some
}

void GraphicRaycaster::Place(uint32_t i) {
    const Entry& e = entries_[i];
    Placed& p = placed_[i];
    Transform& t = e.object->transform();
    moved_[i] = moved_[e.parent] || p.stamp == 0 || p.stamp != t.changeStamp();
    if (!moved_[i]) return;
    p.frame = e.rect ? e.rect->SyncWithin(placed_[e.parent].frame) : RectTransform::Frame{};
    if (e.rect) p.corners = RectTransform::CornersOf(p.frame.LocalRect(), t.localToWorldMatrix());
    p.stamp = t.changeStamp();  // after the layout, which may have moved it
}

void GraphicRaycaster::TestGraphics(uint32_t i, Vector2 point, int& depth, std::vector<PointerHit>& hits) {
    const Entry& e = entries_[i];
    bool inside = false, tested = false;
    for (uint32_t k = e.firstGraphic; k < e.firstGraphic + e.graphics; ++k) {
        Graphic* g = graphics_[k];
        if (!g->IsActiveAndEnabled() || !g->raycastTarget) continue;
        int d = depth++;
        if (!tested) {
            inside = RectTransform::CornersContain(placed_[i].corners, point);
            tested = true;
        }
        if (inside) hits.push_back({Ref<SceneObject>(e.object), this, d, 0.0f});
    }
}

}  // namespace mf
