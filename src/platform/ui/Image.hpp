#pragma once
// A picture on a canvas: a sprite tinted by the colour (a plain rectangle of that colour when
// there is no sprite). Whether it shows is the component's enabled flag.
#include "platform/ui/Graphic.hpp"
#include "platform/ui/SpriteRef.hpp"

namespace mf {

class Image : public Graphic {
    MF_COMPONENT(Image)
public:
    SpriteRef sprite;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("sprite", sprite);
    }
};

}  // namespace mf
