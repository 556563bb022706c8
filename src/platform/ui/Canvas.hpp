#pragma once
// A surface of user interface drawn over the screen. A root canvas (one with no canvas above
// it) covers the screen's safe area (Application::SafeArea: the whole screen, or the game's
// portrait area of a wider or taller screen): its rectangle is that area measured in canvas
// units, and it places its own Transform so that world positions of everything under it are
// screen pixels from the bottom-left corner of the screen (z = 0). Canvases with higher sorting orders are drawn over, and hit
// before, lower ones; a canvas nested in another draws and sorts with its root unless it
// overrides the sorting.
//
// Scaling: with ScaleWithScreenSize a canvas laid out for `referenceResolution` (the game's
// 1080 x 1920 portrait screen) keeps its layout on other safe areas; the scale follows the width
// (matchWidthOrHeight 0), the height (1) or a blend of both in log space. With
// ConstantPixelSize one canvas unit is `scaleFactor` pixels.
#include <cstdint>
#include <type_traits>

#include "platform/assets/EnumNames.hpp"
#include "platform/assets/Registration.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Vector2.hpp"

namespace mf {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::pair<CanvasScaleMode, const char*> values[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

class Canvas : public Component {
    MF_COMPONENT(Canvas)
public:
    static constexpr Vector2 DEFAULT_REFERENCE_RESOLUTION{1080.0f, 1920.0f};

    int sortingOrder = 0;
    bool overrideSorting = false;  // for a nested canvas: sort by its own order

    template <class V>
    void Fields(V& v) {
        // Anything but printing may set the scaling.
        if constexpr (!std::is_same_v<V, FieldWriter>) ++scalingChanges_;
        v("sortingOrder", sortingOrder);
        v("overrideSorting", overrideSorting);
        v("scaleMode", scaleMode_);
        v("scaleFactor", scaleFactor_);
        v("referenceResolution", referenceResolution_);
        v("matchWidthOrHeight", matchWidthOrHeight_);
    }

    // The scaling (see above).
    CanvasScaleMode scaleMode() const { return scaleMode_; }
    float scaleFactor() const { return scaleFactor_; }  // ConstantPixelSize: pixels per canvas unit
    Vector2 referenceResolution() const { return referenceResolution_; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetScaleMode(CanvasScaleMode mode);
    void SetScaleFactor(float pixelsPerUnit);
    void SetReferenceResolution(Vector2 resolution);
    void SetMatchWidthOrHeight(float match);
    // Grows whenever the scaling of any canvas is set, so that a pass over still canvases can
    // tell at a glance that none of them scales differently.
    static uint64_t scalingChanges() { return scalingChanges_; }

    bool isRootCanvas() const;
    Canvas& rootCanvas();
    // The order this canvas draws and is hit in (its root's, unless it overrides the sorting).
    int EffectiveSortingOrder() const;
    // Screen pixels per canvas unit on the current screen.
    float PixelsPerUnit() const;
    // The canvas's rectangle size in canvas units (the safe area for a root canvas).
    Vector2 Size() const;
    // Lays a root canvas over the safe area again if the area or its scale changed since the
    // last time (or it never was); nothing for a nested canvas.
    void Refresh();
    // Refresh for a canvas known to be a root canvas; its size in canvas units, as Size().
    Vector2 RefreshRoot();
    // RefreshRoot over `area`, the safe area as the caller just read it (a pass over every
    // canvas reads it once). A canvas already placed over that area with the same scaling
    // settings answers from what it kept.
    Vector2 RefreshRootOver(const PixelRect& area);
    // Lays a root canvas over the screen again now, after something moved it away (a tween that
    // slid it off the screen).
    void PlaceOverScreen();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The last scale worked out for this root canvas and what it was worked out from.
    struct Scale {
        PixelRect area;
        Vector2 reference;
        float match = 0;
        float pixelsPerUnit = 0;
        bool valid = false;
    };
    mutable Scale scale_;
    // Pixels per canvas unit over `area`, by this (root) canvas's scaling.
    float ScaleOver(const PixelRect& area) const;
    bool placed_ = false;
    PixelRect placedArea_;
    float placedScale_ = 0.0f;
    // The scaling settings the canvas was last placed with, and the size that came out.
    CanvasScaleMode placedMode_ = CanvasScaleMode::ScaleWithScreenSize;
    float placedFactor_ = 0.0f;
    Vector2 placedReference_;
    float placedMatch_ = 0.0f;
    Vector2 placedSize_;
    // Whether it was placed over `area` with the scaling settings it has now (its size is
    // placedSize_ then).
    bool PlacedWith(const PixelRect& area) const;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor_ = 1.0f;
    Vector2 referenceResolution_ = DEFAULT_REFERENCE_RESOLUTION;
    float matchWidthOrHeight_ = 0.0f;
    static inline uint64_t scalingChanges_ = 0;
    mutable bool root_ = true;     // isRootCanvas as of structure version rootAt_
    mutable uint64_t rootAt_ = 0;
};

}  // namespace mf
