/*
 * Walks the active objects under each root depth first and collects faults as a path and a text. A
 * control or text is first measured by its screen rectangle, and only one that passes is probed
 * with taps, so an object off the screen is not also reported as covered. Each check stops at its
 * first fault, though an object that is both a control and a text can get one from each. The
 * screen and safe area are read once, when the Checker is built, so a Checker serves a single
 * call.
 */
#include "platform/ui/LayoutCheck.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"

namespace mf {
namespace {

// Rectangles are laid out in floats; a rounding error is not a fault.
constexpr float SLACK = 0.5f;
// How far in from each corner the corner taps land, as a share of the size.
constexpr float CORNER_INSET = 0.1f;

std::string At(Vector2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

std::string Box(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f) to (%.0f, %.0f)", r.x, r.y, r.x + r.width, r.y + r.height);
    return buf;
}

// Each edge may overhang by SLACK: in an outer rectangle from 0 to 1080, an inner one from -0.5 to
// 1080.5 passes and one starting at -1 fails.
bool Within(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK &&
           inner.x + inner.width <= outer.x + outer.width + SLACK &&
           inner.y + inner.height <= outer.y + outer.height + SLACK;
}

// An object counts as inside itself; a null object is inside nothing.
bool IsInside(const SceneObject* object, const SceneObject& ancestor) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// Only an active, enabled Selectable can rule an object out, so one that takes clicks without any
// Selectable is still checked.
bool Interactable(const SceneObject& object) {
    for (const auto& c : object.components())
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->IsActiveAndEnabled() && !s->interactable)
            return false;
    return true;
}

int SortingOrderOf(const SceneObject& object) {
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    return canvas ? canvas->EffectiveSortingOrder() : 0;
}

class Checker {
public:
    Checker(Engine& engine, EventSystem& events) : events_(events) {
        const Application& app = engine.application();
        screen_ = {0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
        PixelRect a = app.SafeArea();
        safe_ = {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.width),
                 static_cast<float>(a.height)};
    }

    void Walk(SceneObject& object) {
        // An inactive object ends the walk of its whole branch.
        if (!object.activeInHierarchy()) return;
        if (auto* rt = object.GetComponent<RectTransform>()) {
            // A label whose taps go to a parent button is not its own receiver, so it is skipped
            // here and the button is checked instead.
            if (EventSystem::Receiver(&object) == &object && Interactable(object)) CheckControl(object, *rt);
            if (auto* text = object.GetComponent<Text>(); text && text->IsActiveAndEnabled() && !text->text.empty() &&
                                                          text->color.a > 0)
                CheckText(object, *rt);
        }
        for (const auto& child : object.children()) Walk(*child);
    }

    std::vector<LayoutCheck::Fault> faults;

private:
    bool CheckPlacement(SceneObject& object, const Rect& r) {
        // Tested first because a rectangle with no area could still lie within the screen and pass
        // the later tests.
        if (r.width <= 0 || r.height <= 0) {
            Add(object, "has no area on the screen");
            return false;
        }
        if (!Within(r, screen_)) {
            Add(object, "is off screen: it spans " + Box(r) + " of a " + Box(screen_) + " screen");
            return false;
        }
        if (!Within(r, safe_)) {
            Add(object, "is outside the safe area " + Box(safe_) + ": it spans " + Box(r));
            return false;
        }
        return true;
    }

    void CheckControl(SceneObject& control, RectTransform& rt) {
        Rect r = rt.ScreenRect();
        if (!CheckPlacement(control, r)) return;
        // A 200 x 60 control is tapped 20 pixels in from its sides and 6 from its top and bottom.
        // The inset is at least one pixel because hit tests leave out the upper and right edges.
        const float dx = std::max(1.0f, r.width * CORNER_INSET), dy = std::max(1.0f, r.height * CORNER_INSET);
        const Vector2 points[] = {r.center(),
                                  {r.x + dx, r.y + dy},
                                  {r.x + r.width - dx, r.y + dy},
                                  {r.x + dx, r.y + r.height - dy},
                                  {r.x + r.width - dx, r.y + r.height - dy}};
        for (Vector2 p : points) {
            TapTarget target = events_.WhatTakesTap(p);
            if (target.receiver && IsInside(target.receiver.Get(), control)) continue;
            // The fault names what lies on top, which need not be the object that receives the
            // tap.
            std::string by = target.top ? target.top->Path() : std::string("nothing");
            Add(control, "is covered: a tap at " + At(p) + " reaches " + by);
            return;
        }
    }

    void CheckText(SceneObject& label, RectTransform& rt) {
        Rect r = rt.ScreenRect();
        if (!CheckPlacement(label, r)) return;
        TapTarget target = events_.WhatTakesTap(r.center());
        // The comparison is strict, so a hit in the label's own canvas, such as its button's
        // background, is no fault.
        if (target.top && SortingOrderOf(*target.top) > SortingOrderOf(label))
            Add(label, "is drawn over: at its centre " + At(r.center()) + " lies " + target.top->Path());
    }

    void Add(SceneObject& object, std::string what) { faults.push_back({object.Path(), std::move(what)}); }

    EventSystem& events_;
    Rect screen_;
    Rect safe_;
};

}  // namespace

std::vector<LayoutCheck::Fault> LayoutCheck::Of(Engine& engine, EventSystem& events,
                                                const std::vector<SceneObject*>& roots) {
    Checker checker(engine, events);
    // Null roots are skipped; a root nested under another is walked twice and repeats its faults.
    for (SceneObject* root : roots)
        if (root) checker.Walk(*root);
    // A member of a local is not moved implicitly on return; without the move the list would be
    // copied.
    return std::move(checker.faults);
}

std::string LayoutCheck::Describe(const std::vector<Fault>& faults) {
    std::string out;
    for (const Fault& f : faults) out += f.path + " " + f.what + "\n";
    return out;
}

}  // namespace mf
