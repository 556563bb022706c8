#pragma once
// A text label: the text, its font, size, colour (with alpha) and its alignment in its
// rectangle.
#include <string>

#include "platform/assets/EnumNames.hpp"
#include "platform/ui/FontRef.hpp"
#include "platform/ui/Graphic.hpp"

namespace mf {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> values[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};

class Text : public Graphic {
    MF_COMPONENT(Text)
public:
    static constexpr Color DEFAULT_COLOR{0.196f, 0.196f, 0.196f, 1.0f};

    Text() { color = DEFAULT_COLOR; }

    std::string text;
    FontRef font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // An edge drawn around every glyph, `outlineWidth` local units wide, so that the label reads
    // on any background; none while the width is 0 or the colour is clear.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
    }
};

}  // namespace mf
