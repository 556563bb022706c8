#pragma once
// A mark for the rival at the edge of the play area whenever the main camera does not show it
// (behind the camera, off to a side, or under the letter keys): a square in the rival's colour
// and how far ahead or behind it is. Hidden while the rival is in sight and when there is no
// rival in the race (between levels, and once the jump goal has taken the rival's EnemyObj).
#include <cstdint>
#include <optional>

#include "platform/assets/Registration.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vector2.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {
class Text;
}
class PlayerSet;

class RivalMarker : public mf::Component {
    MF_COMPONENT(RivalMarker)
public:
    mf::Ref<mf::SceneObject> _mark;  // shown and moved; the square and the label are under it
    mf::Ref<mf::Text> _distanceText;
    // The play area, as fractions of the safe area's height: above the letter keys, below the bars.
    float _areaBottom = 0.36f;
    float _areaTop = 0.84f;
    // Between the mark's centre and the area's edge, as a fraction of the safe area's width:
    // room for the mark and its label, which scale with the canvas.
    float _margin = 0.12f;

    template <class V>
    void Fields(V& v) {
        v("_mark", _mark);
        v("_distanceText", _distanceText);
        v("_areaBottom", _areaBottom);
        v("_areaTop", _areaTop);
        v("_margin", _margin);
    }

    // Where the mark goes for a rival seen at `screen` (pixels, z its depth in front of the
    // camera) when the game is laid out in `safeArea`; nothing when the rival shows inside the
    // play area.
    std::optional<mf::Vector2> EdgePoint(mf::Vector3 screen, const mf::PixelRect& safeArea) const;

    void LateUpdate() override;

private:
    mf::Ref<PlayerSet> set_;    // the racer set as found at structure version setFoundAt_
    uint64_t setFoundAt_ = 0;
};
