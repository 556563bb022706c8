#pragma once
// The base of everything drawn on a canvas (Text, Image): a colour with alpha, and whether the
// event system's hit tests see it. A disabled graphic is neither drawn nor hit.
#include "platform/assets/Registration.hpp"
#include "platform/core/Color.hpp"

namespace mf {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // receives hits

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    RectTransform* rectTransform() const;
    // The nearest canvas at or above this object, or null when it is not on a canvas.
    Canvas* canvas() const;
};

}  // namespace mf
