#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/PlacementStamp.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Canvas.hpp"

namespace mf {

MF_REGISTER_COMPONENT(RectTransform)

namespace {

Vector2 LerpVec(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

RectTransform::Frame RectTransform::CanvasFrame(const Canvas& canvas) { return {canvas.Size(), {0.5f, 0.5f}}; }

RectTransform::Frame RectTransform::FrameOf(const SceneObject* object) {
    if (!object) return {};
    if (auto* rt = object->GetComponent<RectTransform>()) return {rt->Size(), rt->pivot()};
    if (auto* c = object->GetComponent<Canvas>(); c && c->isRootCanvas()) return CanvasFrame(*c);
    // Under a plain object the parent rectangle is a point, as if the object were at the root.
    return {};
}

Canvas* RectTransform::DrivingCanvas() const {
    // Whether a root canvas sits on this object changes only with the scene's structure.
    const uint64_t structure = gameObject().scene().structureVersion();
    if (drivingAt_ != structure) {
        auto* c = GetComponent<Canvas>();
        driving_ = c && c->isRootCanvas() ? c : nullptr;
        drivingAt_ = structure;
    }
    return driving_;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Vector2 RectTransform::pivot() const { return DrivingCanvas() ? Vector2{0.5f, 0.5f} : pivot_; }

RectTransform::Frame RectTransform::ParentFrame() const {
    const SceneObject* parent = gameObject().parent();
    if (!parent) return {};
    // The parent's frame follows from the placement data of the rectangles up to the root canvas
    // (their setters stamp their transforms), editor data, which rectangle a canvas drives (the
    // structure) and the root canvas's scaling over the safe area.
    ParentKept now{parent,
                   PlacementStamp(parent->transform()),
                   gameObject().scene().structureVersion(),
                   dataReads_,
                   Canvas::scalingChanges(),
                   application().SafeArea(),
                   {}};
    if (parentKept_.parent && parentKept_.SameAs(now)) return parentKept_.frame;
    now.frame = FrameOf(parent);
    parentKept_ = now;
    return now.frame;
}

Vector2 RectTransform::Size() const {
    if (Canvas* c = DrivingCanvas()) return c->Size();
    Frame f = ParentFrame();
    return Vector2::Scale(f.size, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const { return Frame{Size(), pivot()}.LocalRect(); }

void RectTransform::Sync() {
    if (Canvas* c = DrivingCanvas()) {
        c->Refresh();
        synced_ = true;
        return;
    }
    SyncWithin(ParentFrame());
}

RectTransform::Frame RectTransform::SyncWithin(const Frame& parent) {
    Frame own{Vector2::Scale(parent.size, anchorMax_ - anchorMin_) + sizeDelta_, pivot_};
    Vector2 offset = Vector2::Scale(parent.size, LerpVec(anchorMin_, anchorMax_, pivot_) - parent.pivot);
    Vector3 local = transform().localPosition();
    Vector2 current{local.x, local.y};
    if (!synced_) {
        synced_ = true;
        if (!placeFromData_) {
            anchoredPosition_ = current - offset;
            lastLocal_ = current;
            return own;
        }
    } else if (current != lastLocal_) {
        anchoredPosition_ = current - offset;
    }
    Vector2 wanted = anchoredPosition_ + offset;
    if (wanted != current) transform().SetLocalPosition({wanted.x, wanted.y, local.z});
    lastLocal_ = wanted;
    return own;
}

// Syncs `o`'s ancestors from the root down, then `o` (a chain is a handful deep).
static void SyncFromTheRoot(SceneObject& o) {
    if (SceneObject* parent = o.parent()) SyncFromTheRoot(*parent);
    if (auto* rt = o.GetComponent<RectTransform>())
        rt->Sync();
    else if (auto* c = o.GetComponent<Canvas>())
        c->Refresh();
}

void RectTransform::SyncChain() { SyncFromTheRoot(gameObject()); }

template <class Change>
void RectTransform::SyncAround(Change change) {
    if (DrivingCanvas()) {
        Sync();
        change();
        Sync();
        return;
    }
    // The parent's rectangle does not depend on this one's anchors or pivot: it is worked out
    // once for both syncs (a bar that moves every frame sets its anchors every frame).
    const Frame parent = ParentFrame();
    SyncWithin(parent);
    change();
    SyncWithin(parent);
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    SyncAround([&] { anchoredPosition_ = v; });
    transform().MarkChanged();
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SyncAround([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
    transform().MarkChanged();  // the children's frame may differ
}

void RectTransform::SetPivot(Vector2 v) {
    SyncAround([&] { pivot_ = v; });
    transform().MarkChanged();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    transform().MarkChanged();
}

Vector3 RectTransform::localPosition() {
    Sync();
    return transform().localPosition();
}

void RectTransform::SetLocalPosition(Vector3 p) {
    transform().SetLocalPosition(p);
    Sync();
}

Vector3 RectTransform::position() {
    SyncChain();
    return transform().position();
}

void RectTransform::SetPosition(Vector3 p) {
    SyncChain();
    transform().SetPosition(p);
    Sync();
}

std::array<Vector3, 4> RectTransform::CornersOf(const Rect& r, const Matrix4x4& m) {
    return {m.MultiplyPoint3x4({r.x, r.y, 0}), m.MultiplyPoint3x4({r.x, r.y + r.height, 0}),
            m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0}), m.MultiplyPoint3x4({r.x + r.width, r.y, 0})};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    SyncChain();
    return CornersOf(rect(), transform().localToWorldMatrix());
}

static Rect Bounds(const std::array<Vector3, 4>& c) {
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vector3& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect RectTransform::ScreenRect() { return Bounds(GetWorldCorners()); }

Rect RectTransform::CanvasRect() {
    auto corners = GetWorldCorners();
    Canvas* c = canvas();
    if (!c) return Bounds(corners);
    Canvas& root = c->rootCanvas();
    Vector2 half = root.Size() * 0.5f;
    for (Vector3& p : corners) {
        p = root.transform().InverseTransformPoint(p);
        p = {p.x + half.x, p.y + half.y, p.z};
    }
    return Bounds(corners);
}

bool RectTransform::ContainsScreenPoint(Vector2 point) { return CornersContain(GetWorldCorners(), point); }

bool RectTransform::CornersContain(const std::array<Vector3, 4>& c, Vector2 point) {
    // The placed rectangle is a parallelogram: origin at the lower-left corner, edges along
    // its bottom (u) and left (v) sides.
    Vector2 origin{c[0].x, c[0].y};
    Vector2 u = Vector2{c[3].x, c[3].y} - origin;
    Vector2 v = Vector2{c[1].x, c[1].y} - origin;
    float det = Cross(u, v);
    if (std::fabs(det) < 1e-6f) return false;
    Vector2 d = point - origin;
    float a = Cross(d, v) / det;
    float b = Cross(u, d) / det;
    return a >= 0 && a < 1 && b >= 0 && b < 1;
}

}  // namespace mf
