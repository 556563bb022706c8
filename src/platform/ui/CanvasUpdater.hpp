#pragma once
// Keeps the layout of every active canvas current at the two points of the frame where it is
// read: before input (hit tests, clicks) and after the game's updates and tweens (drawing).
// Queries on a RectTransform lay out its own chain on demand, so the passes exist for code that
// reads plain Transform positions of user-interface objects. Inactive objects wait: a read of
// their placement syncs it on the spot (templates kept hidden on a canvas are cloned at their
// placement), and the first pass after they show lays them out.
// A pass leaves alone every rectangle whose subtree was not written since the last pass and
// whose parent frame is the same (RectTransform::LaidOutIn), so a still canvas costs one check;
// below a rectangle whose frame did not move, a child whose subtree was not written since that
// canvas was last laid out is passed over on its transform's stamp alone. After a change of the
// scene's structure (which every activation, new object, new parent or new component makes) a
// canvas's list of active objects is made again, and a canvas whose list changed is laid out in
// full; after editor data read into a rectangle, or a call of MarkDirty, everything is.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Application.hpp"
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
    // The next pass lays out every canvas in full (for changes the pass cannot see by itself).
    void MarkDirty() { dirty_ = true; }

    void OnFrameStart(Engine&) override { LayoutAll(); }
    void OnLateFrame(Engine&) override { LayoutAll(); }

private:
    // An active object below a canvas, in the order a walk from the top meets them.
    struct Node {
        Transform* transform;
        RectTransform* rect;  // null for an object without one
        uint32_t end;         // one past the last node below it
        bool operator==(const Node&) const = default;
    };
    struct Laid {
        Ref<Canvas> canvas;
        // The latest transform stamp when the canvas was last laid out: nothing below it that
        // still has a stamp no larger was written since.
        uint64_t since = 0;
        RectTransform::Frame frame;
        bool valid = false;
        Transform* transform = nullptr;  // the canvas's, as of the last pass that looked at it
        bool root = false;    // whether it is a root canvas, as of the structure version
        uint64_t rootAt = 0;  // rootAt (0: not known yet)
        // The active objects below it, as of structure version nodesAt: which objects are
        // active, where they hang and what components they have change only with the structure.
        std::unique_ptr<std::vector<Node>> nodes;
        uint64_t nodesAt = 0;
    };
    // Lays out canvas i over `area` if anything on it changed.
    void Lay(size_t i, const PixelRect& area, uint64_t structure, bool full);
    static void ListTree(SceneObject& object, std::vector<Node>& nodes);
    // Lays out the nodes from `first` to `end` (siblings and what is below them) in `parent`;
    // `parentMoved` when that frame is not the one the last pass over the canvas gave, `since`
    // that pass's Laid::since.
    static void LayoutNodes(const std::vector<Node>& nodes, uint32_t first, uint32_t end,
                            const RectTransform::Frame& parent, bool parentMoved, uint64_t since, bool full);

    Engine* engine_;
    std::vector<Laid> canvases_;
    std::vector<Node> listing_;  // a canvas's list made again, to compare with the one it has
    uint64_t structure_ = 0;     // the scene's structure version at the last pass
    uint64_t dataReads_ = 0;
    bool dirty_ = true;
    bool registered_ = true;  // a canvas came or went since the last pass
    PixelRect area_;          // the safe area at the last pass
    uint64_t scalings_ = 0;   // Canvas::scalingChanges() at the last pass
};

}  // namespace mf
