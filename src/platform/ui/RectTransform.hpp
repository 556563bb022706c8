#pragma once
// The rectangle of a user-interface object, laid out inside its parent's rectangle:
//   anchorMin, anchorMax  the corners of the anchor box, as fractions of the parent's rectangle
//   pivot                 the point of the rectangle, as fractions of its size, that the anchored
//                         position places (and about which the Transform scales and rotates)
//   anchoredPosition      the pivot's offset from the anchor box's point at the pivot's
//                         fractions, in canvas units
//   sizeDelta             how much larger the rectangle is than its anchor box
// so an object anchored at the parent's corner stays at that corner, and one anchored across
// the parent stretches with it. Defaults: anchors and pivot at the centre, size 100 x 100.
//
// It works beside the object's Transform, which stays the one placement of the object: the
// Transform's local x and y follow the layout, and a change made to them from outside (a tween,
// SetParent keeping the world placement, setting the world position) is read back as a new
// anchored position. When editor data sets a RectTransform's fields, the anchored position places
// the object; otherwise the Transform's own position does. A root canvas's rectangle is the
// screen and is driven by its Canvas.
#include <array>
#include <cstdint>

#include "platform/assets/Registration.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Matrix4x4.hpp"
#include "platform/core/Vector2.hpp"
#include "platform/core/Vector3.hpp"
#include "platform/ui/Rect.hpp"

namespace mf {

class Canvas;

class RectTransform : public Component {
    MF_COMPONENT(RectTransform)
public:
    // The rectangle children are laid out in: its size and where the pivot sits in it.
    struct Frame {
        Vector2 size;
        Vector2 pivot;

        // The rectangle in its own space, the pivot at the origin.
        Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
        bool operator==(const Frame&) const = default;
    };

    template <class V>
    void Fields(V& v) {
        // Printing and cloning take the placement as it is now, moves from outside included.
        if constexpr (std::is_same_v<V, FieldWriter> || std::is_same_v<V, FieldCloner>) Sync();
        if constexpr (std::is_same_v<V, FieldReader>) {
            placeFromData_ = true;
            ++dataReads_;
        }
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("anchoredPosition", anchoredPosition_);
        v("sizeDelta", sizeDelta_);
        v("pivot", pivot_);
    }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const;
    Vector2 anchoredPosition();
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // The Transform's local position after layout (tweens move this).
    Vector3 localPosition();
    void SetLocalPosition(Vector3 p);
    // The pivot's world position after layout (screen pixels on a root canvas).
    Vector3 position();
    void SetPosition(Vector3 p);

    // The rectangle's size in canvas units.
    Vector2 Size() const;
    // The rectangle in its own space: the pivot is at the origin.
    Rect rect() const;
    // Corners in world space (screen pixels on a root canvas): lower-left, upper-left,
    // upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners();
    // The bounds of the rectangle on the screen, in pixels from the bottom-left corner.
    Rect ScreenRect();
    // The bounds of the rectangle in its root canvas's units, from the canvas's lower-left corner.
    Rect CanvasRect();
    // Whether a screen point falls inside the rectangle as placed, rotated or scaled; a
    // rectangle squashed to no area contains nothing.
    bool ContainsScreenPoint(Vector2 screenPoint);

    // The nearest canvas at or above this object, or null.
    Canvas* canvas() const;

    // Brings the Transform and the layout into agreement (see the header comment).
    void Sync();
    // The same for every RectTransform from the root canvas down to this one, so that world
    // placements read through the Transform are current.
    void SyncChain();
    // For walks that lay out a tree from the top (the layout pass, hit tests): Sync inside the
    // parent's frame the walk already knows; this rectangle's frame for its children. Not for a
    // root canvas, whose Canvas places it.
    Frame SyncWithin(const Frame& parent);
    // The frame `object`'s children are laid out in, found by looking up its parents.
    static Frame FrameOf(const SceneObject* object);
    // The frame of a root canvas.
    static Frame CanvasFrame(const Canvas& canvas);
    // Whether a screen point falls in the parallelogram of four corners as GetWorldCorners gives
    // them; one squashed to no area contains nothing.
    static bool CornersContain(const std::array<Vector3, 4>& corners, Vector2 point);
    static std::array<Vector3, 4> CornersOf(const Rect& local, const Matrix4x4& localToWorld);

    // For the layout pass, which leaves alone what did not change since it last ran: whether
    // this rectangle and everything below it are as the pass left them, laid out in `parent`
    // (no transform below was written since, and no field of any rectangle below was set), and
    // the record of the pass: the frame it was laid out in and the frame it gave its children.
    bool LaidOutIn(const Frame& parent) const {
        return laidOutStamp_ == transform().subtreeChangeStamp() && laidOutIn_ == parent;
    }
    void RecordLayout(const Frame& parent, const Frame& own) {
        laidOutStamp_ = transform().subtreeChangeStamp();
        laidOutIn_ = parent;
        laidOutFrame_ = own;
    }
    // Whether the frame the last pass gave the children differs from `own` (or there was none).
    bool FrameMovedFrom(const Frame& own) const { return laidOutStamp_ == 0 || !(laidOutFrame_ == own); }
    bool HasLaidOut() const { return laidOutStamp_ != 0; }
    const Frame& laidOutFrame() const { return laidOutFrame_; }
    // Grows whenever editor data is read into any RectTransform.
    static uint64_t dataReads() { return dataReads_; }

private:
    // Syncs, makes a change to this rectangle's own placement data, and syncs again.
    template <class Change>
    void SyncAround(Change change);
    Canvas* DrivingCanvas() const;
    // FrameOf(parent), kept while nothing it depends on changed (ParentKept).
    Frame ParentFrame() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};

    bool synced_ = false;         // the first Sync decides which side places the object
    bool placeFromData_ = false;  // editor data set the fields: the anchored position places it
    Vector2 lastLocal_;           // the local x, y this component last wrote or read
    uint64_t laidOutStamp_ = 0;   // the subtree's change stamp when the layout pass left it
    Frame laidOutIn_;             // and the frame it was laid out in
    Frame laidOutFrame_;          // and the frame it gave its children
    static inline uint64_t dataReads_ = 0;
    mutable Canvas* driving_ = nullptr;  // DrivingCanvas() as of structure version drivingAt_
    mutable uint64_t drivingAt_ = 0;
    // The parent's frame as last worked out, and what it was worked out from.
    struct ParentKept {
        const SceneObject* parent = nullptr;  // null: nothing kept
        uint64_t placement = 0;               // the parent's placement stamp
        uint64_t structure = 0;
        uint64_t dataReads = 0;
        uint64_t scalings = 0;                // Canvas::scalingChanges()
        PixelRect area;                       // the safe area
        Frame frame;
        bool SameAs(const ParentKept& o) const {
            return parent == o.parent && placement == o.placement && structure == o.structure &&
                   dataReads == o.dataReads && scalings == o.scalings && area == o.area;
        }
    };
    mutable ParentKept parentKept_;
};

}  // namespace mf
