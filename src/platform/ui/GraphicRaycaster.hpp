#pragma once
// The hit tester of a canvas: the graphics on it that receive hits (active, enabled, marked
// raycastTarget) and contain the pointer, the last drawn on top. A nested canvas with a
// raycaster of its own tests its own graphics.
//
// The canvas's objects, their rectangles and graphics are listed once per scene structure (the
// list holds while no object or component is made, moved, activated, deactivated or destroyed),
// so that a query walks a list instead of looking through every object's components. Each
// object keeps the corners it was last laid out and placed at, with its transform's change
// stamp: a query lays out and places again only what was written since (or lies below something
// that was), and tests the rest against the kept corners. Enabled flags and raycastTarget are
// read at every query.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/ui/HitTester.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

class Canvas;
class Graphic;

class GraphicRaycaster : public HitTester {
    MF_COMPONENT(GraphicRaycaster)
public:
    int SortingOrder() const override;
    void Raycast(const PointerEventData& pointer, std::vector<PointerHit>& hits) override;

private:
    // One object of the canvas, in the order of a depth-first walk from the canvas.
    struct Entry {
        SceneObject* object = nullptr;
        RectTransform* rect = nullptr;         // null: its children are laid out in an empty frame
        GraphicRaycaster* nested = nullptr;    // the raycaster of a nested canvas here, which tests it when on
        uint32_t parent = 0;                   // the entry whose frame it is laid out in
        uint32_t end = 0;                      // one past the last entry below it
        uint32_t firstGraphic = 0, graphics = 0;  // its Graphic components in `graphics_`
    };
    // Where an entry was laid out and placed, as of its transform's change stamp (of its
    // placement stamp for the canvas object); stamp 0: to be laid out.
    struct Placed {
        uint64_t stamp = 0;
        RectTransform::Frame frame;        // the frame its children are laid out in
        std::array<Vector3, 4> corners{};  // its rectangle on the screen
    };

    // Lists the canvas again when the scene's structure changed since it was listed.
    void List();
    void ListObject(SceneObject& object, uint32_t parent);
    // Lays out and places entry `i` in its parent's frame when it or something above it moved.
    void Place(uint32_t i);
    void TestGraphics(uint32_t i, Vector2 point, int& depth, std::vector<PointerHit>& hits);

    std::vector<Entry> entries_;  // the canvas object first
    std::vector<Graphic*> graphics_;
    std::vector<Placed> placed_;  // per entry
    std::vector<bool> moved_;     // per entry, in this query: laid out and placed again
    uint64_t listedVersion_ = 0;  // the structure version listed; 0: never
    uint64_t dataReads_ = 0;      // RectTransform::dataReads() when last laid out
    uint64_t stillStamp_ = 0;     // the canvas's subtree change stamp at the end of the last query
};

}  // namespace mf
