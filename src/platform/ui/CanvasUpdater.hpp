#pragma once
// Keeps the layout of every active canvas current at the two points of the frame where it is
// read: before input (hit tests, clicks) and after the game's updates and tweens (drawing).
// Queries on a RectTransform lay out its own chain on demand, so the passes exist for code that
// reads plain Transform positions of user-interface objects. Inactive objects under an active
// canvas are laid out too: templates kept hidden on a canvas are cloned at their placement.
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

class Canvas;
class Engine;

class CanvasUpdater : public EngineModule {
public:
    // Picks up the canvases that were enabled before the module existed.
    explicit CanvasUpdater(Engine& engine);

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void LayoutAll();

    void OnFrameStart(Engine&) override { LayoutAll(); }
    void OnLateFrame(Engine&) override { LayoutAll(); }

private:
    static void LayoutTree(SceneObject& object, const RectTransform::Frame& parent);

    std::vector<Ref<Canvas>> canvases_;
};

}  // namespace mf
