/*
 * Works out how many screen pixels a canvas unit takes, and from that a root canvas's size and the
 * placement of its Transform. Refresh, RefreshRoot and PlaceOverScreen all lead to
 * RefreshRootOver, which records the area, settings and size it placed with. While PlacedWith
 * finds that record still matching, Size and further refreshes answer from it. Nested canvases
 * take their scale from the topmost canvas above them.
 */
#include "platform/ui/Canvas.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Mathf.hpp"
#include "platform/ui/CanvasUpdater.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Canvas)

bool Canvas::isRootCanvas() const {
    // Whether a canvas is above this one changes only with the scene's structure (parents,
    // components added or removed).
    const uint64_t structure = gameObject().scene().structureVersion();
    if (rootAt_ == structure) return root_;
    root_ = true;
    for (SceneObject* p = gameObject().parent(); p && root_; p = p->parent())
        if (p->GetComponent<Canvas>()) root_ = false;
    rootAt_ = structure;
    return root_;
}

// Walks to the top without stopping at the first canvas found, so the topmost one wins; a canvas
// with none above returns itself.
Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (SceneObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return *root;
}

int Canvas::EffectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    return const_cast<Canvas*>(this)->rootCanvas().sortingOrder;
}

float Canvas::PixelsPerUnit() const {
    const Canvas& root = const_cast<Canvas*>(this)->rootCanvas();
    return root.ScaleOver(engine().application().SafeArea());
}

float Canvas::ScaleOver(const PixelRect& area) const {
    // A factor of zero or less counts as 1, since Size and RefreshRootOver divide by the result.
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return scaleFactor_ > 0 ? scaleFactor_ : 1.0f;
    Vector2 ref = referenceResolution_;
    if (ref.x <= 0 || ref.y <= 0 || area.width <= 0 || area.height <= 0) return 1.0f;
    Scale& last = scale_;
    if (last.valid && last.area == area && last.reference == ref && last.match == matchWidthOrHeight_)
        return last.pixelsPerUnit;
    // Blending logarithms makes doubling one side and halving the other cancel out: 2160 x 960
    // over 1080 x 1920 gives 1 and -1, so a match of 0.5 gives 2^0 = 1, where a plain average of 2
    // and 0.5 would give 1.25.
    float logWidth = std::log2(static_cast<float>(area.width) / ref.x);
    float logHeight = std::log2(static_cast<float>(area.height) / ref.y);
    last = {area, ref, matchWidthOrHeight_, std::exp2(Lerp(logWidth, logHeight, matchWidthOrHeight_)), true};
    return last.pixelsPerUnit;
}

Vector2 Canvas::Size() const {
    if (!isRootCanvas()) {
        if (auto* rt = GetComponent<RectTransform>()) return rt->Size();
        return const_cast<Canvas*>(this)->rootCanvas().Size();
    }
    const PixelRect area = engine().application().SafeArea();
    if (PlacedWith(area)) return placedSize_;
    float s = ScaleOver(area);
    return {static_cast<float>(area.width) / s, static_cast<float>(area.height) / s};
}

bool Canvas::PlacedWith(const PixelRect& area) const {
    return placed_ && area == placedArea_ && scaleMode_ == placedMode_ && scaleFactor_ == placedFactor_ &&
           referenceResolution_ == placedReference_ && matchWidthOrHeight_ == placedMatch_;
}

void Canvas::Refresh() {
    if (isRootCanvas()) RefreshRoot();
}

Vector2 Canvas::RefreshRoot() { return RefreshRootOver(engine().application().SafeArea()); }

Vector2 Canvas::RefreshRootOver(const PixelRect& area) {
    // The scale is worked out from the area and the settings alone: the same ones give the same
    // size, and the canvas is where it was put.
    if (PlacedWith(area)) return placedSize_;
    float s = ScaleOver(area);
    const Vector2 size{static_cast<float>(area.width) / s, static_cast<float>(area.height) / s};
    // Settings can change and still give the same scale; the Transform is then left alone and only
    // the record below is renewed.
    if (!placed_ || area != placedArea_ || s != placedScale_) {
        Transform& t = transform();
        t.SetPosition({area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0.0f});
        t.SetRotation(Quaternion::Identity());
        Vector3 ps = t.parent() ? t.parent()->lossyScale() : Vector3::One();
        // Dividing by the parent's scale makes the world scale come out as s: under a parent
        // scaled by 2, an s of 1.5 is written as 0.75. An axis the parent flattens to 0 takes s
        // itself.
        t.SetLocalScale({ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, ps.z != 0 ? s / ps.z : s});
    }
    placed_ = true;
    placedArea_ = area;
    placedScale_ = s;
    placedMode_ = scaleMode_;
    placedFactor_ = scaleFactor_;
    placedReference_ = referenceResolution_;
    placedMatch_ = matchWidthOrHeight_;
    placedSize_ = size;
    return size;
}

// The setters only store and count; the Transform follows at the next refresh. The count is shared
// by all canvases, so one change makes CanvasUpdater look at each of them again.
void Canvas::SetScaleMode(CanvasScaleMode mode) {
    scaleMode_ = mode;
    ++scalingChanges_;
}

void Canvas::SetScaleFactor(float pixelsPerUnit) {
    scaleFactor_ = pixelsPerUnit;
    ++scalingChanges_;
}

void Canvas::SetReferenceResolution(Vector2 resolution) {
    referenceResolution_ = resolution;
    ++scalingChanges_;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight_ = match;
    ++scalingChanges_;
}

void Canvas::PlaceOverScreen() {
    // Without this the record would still match, and the refresh would leave the Transform where
    // it was moved to.
    placed_ = false;
    Refresh();
}

// A canvas enabled before the updater exists is not lost: the updater's constructor registers
// those already active in the scene.
void Canvas::OnEnable() {
    if (auto* updater = engine().FindModule<CanvasUpdater>()) updater->Register(*this);
}

void Canvas::OnDisable() {
    if (auto* updater = engine().FindModule<CanvasUpdater>()) updater->Unregister(*this);
}

}  // namespace mf
