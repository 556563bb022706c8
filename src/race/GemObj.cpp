/*
 * Starts an endless back-and-forth move of the gem's local position.
 */
#include "race/GemObj.hpp"

#include "platform/tween/Tweens.hpp"

MF_REGISTER_COMPONENT(GemObj)

void GemObj::Start() {
    mf::Tweens::LocalMove(transform(), _move, _time).SetLoops(-1, mf::LoopType::Yoyo).SetEase(mf::Ease::InOutSine);
}
