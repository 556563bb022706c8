#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Canvas.hpp"

namespace mf {

MF_REGISTER_COMPONENT(RectTransform)

namespace {

// The rectangle a child is laid out in: its size and where the parent's pivot sits in it.
struct ParentFrame {
    Vector2 size;
    Vector2 pivot;
};

ParentFrame FrameOf(const SceneObject* parent) {
    if (!parent) return {};
    if (auto* rt = parent->GetComponent<RectTransform>()) return {rt->Size(), rt->pivot()};
    if (auto* c = parent->GetComponent<Canvas>(); c && c->isRootCanvas()) return {c->Size(), {0.5f, 0.5f}};
    // Under a plain object the parent rectangle is a point, as if the object were at the root.
    return {};
}

Vector2 LerpVec(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

Canvas* RectTransform::DrivingCanvas() const {
    auto* c = GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Vector2 RectTransform::pivot() const { return DrivingCanvas() ? Vector2{0.5f, 0.5f} : pivot_; }

Vector2 RectTransform::Size() const {
    if (Canvas* c = DrivingCanvas()) return c->Size();
    ParentFrame f = FrameOf(gameObject().parent());
    return Vector2::Scale(f.size, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vector2 size = Size();
    Vector2 p = pivot();
    return {-p.x * size.x, -p.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorOffset() const {
    ParentFrame f = FrameOf(gameObject().parent());
    return Vector2::Scale(f.size, LerpVec(anchorMin_, anchorMax_, pivot_) - f.pivot);
}

void RectTransform::Sync() {
    if (Canvas* c = DrivingCanvas()) {
        c->Refresh();
        synced_ = true;
        return;
    }
    Vector2 offset = AnchorOffset();
    Vector3 local = transform().localPosition();
    Vector2 current{local.x, local.y};
    if (!synced_) {
        synced_ = true;
        if (!placeFromData_) {
            anchoredPosition_ = current - offset;
            lastLocal_ = current;
            return;
        }
    } else if (current != lastLocal_) {
        anchoredPosition_ = current - offset;
    }
    Vector2 wanted = anchoredPosition_ + offset;
    if (wanted != current) transform().SetLocalPosition({wanted.x, wanted.y, local.z});
    lastLocal_ = wanted;
}

void RectTransform::SyncChain() {
    std::vector<SceneObject*> chain;
    for (SceneObject* o = &gameObject(); o; o = o->parent()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto* rt = (*it)->GetComponent<RectTransform>())
            rt->Sync();
        else if (auto* c = (*it)->GetComponent<Canvas>())
            c->Refresh();
    }
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    anchoredPosition_ = v;
    Sync();
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Sync();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot_ = v;
    Sync();
}

void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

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

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    SyncChain();
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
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

bool RectTransform::ContainsScreenPoint(Vector2 point) {
    auto c = GetWorldCorners();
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
