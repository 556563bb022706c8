#pragma once
// A headless engine with the user-interface modules on a 1080 x 1920 screen, and builders for
// canvases, rectangles and buttons.
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/GraphicRaycaster.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {

class UiTest : public EngineFixture {
protected:
    UiTest() {
        AddUiModules(engine);
        events = engine.FindModule<EventSystem>();
    }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, SceneObject* parent = nullptr) {
        SceneObject* o = scene().CreateObject(name, parent);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        o->AddComponent<GraphicRaycaster>();
        return c;
    }

    RectTransform* MakeRect(SceneObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 position, Vector2 size) {
        SceneObject* o = scene().CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    // An image button whose lower-left corner sits at `at` (canvas units) with that size.
    Button* MakeButton(SceneObject* parent, const std::string& name, Vector2 at, Vector2 size) {
        RectTransform* rt = MakeRect(parent, name, {0, 0}, {0, 0}, {0, 0}, at, size);
        rt->gameObject().AddComponent<Image>();
        return rt->gameObject().AddComponent<Button>();
    }

    EventSystem* events = nullptr;
};

}  // namespace mf::test
