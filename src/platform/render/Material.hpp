#pragma once
// How a surface is drawn: its colour, its shading and whether it is see-through. A record of
// fields, so that a template gives it inline: {"color": "#3080ffcc", "shading": "Water"}.
#include <string>
#include <utility>

#include "platform/assets/EnumNames.hpp"
#include "platform/core/Color.hpp"

namespace mf {

enum class Shading {
    Toon,   // flat bands of light, the look of the course and the racers
    Unlit,  // the colour as it is (effects, sky pieces)
    Water,  // toon shading drawn see-through after everything solid
};

template <>
struct EnumNames<Shading> {
    static constexpr std::pair<Shading, const char*> values[] = {
        {Shading::Toon, "Toon"}, {Shading::Unlit, "Unlit"}, {Shading::Water, "Water"}};
};

struct Material {
    std::string name;
    Color color = Color::White();
    Shading shading = Shading::Toon;

    bool IsTransparent() const { return shading == Shading::Water || color.a < 1; }
    bool operator==(const Material&) const = default;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("color", color);
        v("shading", shading);
    }
};

}  // namespace mf
