#pragma once
// A course piece that turns for ever: one pass to `rotate` (Euler angles in degrees, turned
// through in full even past 360) every `time` seconds, restarting from the start each time, at a
// constant rate.
#include "platform/assets/Registration.hpp"
#include "platform/core/Vector3.hpp"

class RotateObj : public mf::Component {
    MF_COMPONENT(RotateObj)
public:
    mf::Vector3 rotate{0, 360, 0};
    float time = 2;

    template <class V>
    void Fields(V& v) {
        v("rotate", rotate);
        v("time", time);
    }

    void Start() override;
};
