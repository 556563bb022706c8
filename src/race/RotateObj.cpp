/*
 * Starts one endless tween on the object's own transform. Linear easing keeps the rate even: from
 * zero, the default 360 degrees in 2 s is 180 degrees a second.
 */
#include "race/RotateObj.hpp"

#include "platform/tween/Tweens.hpp"

MF_REGISTER_COMPONENT(RotateObj)

void RotateObj::Start() {
    mf::Tweens::Rotate(transform(), rotate, time, mf::RotateMode::FastBeyond360)
        .SetLoops(-1, mf::LoopType::Restart)
        .SetEase(mf::Ease::Linear);
}
