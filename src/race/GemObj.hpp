#pragma once
// A bobbing gem: drifts between its start position and the local position `_move` and back,
// `_time` seconds each way, easing at both ends, for ever.
#include "platform/assets/Registration.hpp"
#include "platform/core/Vector3.hpp"

class GemObj : public mf::Component {
    MF_COMPONENT(GemObj)
public:
    mf::Vector3 _move;
    float _time = 1;

    template <class V>
    void Fields(V& v) {
        v("_move", _move);
        v("_time", _time);
    }

    void Start() override;
};
