#include "race/BounseGimic.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/tween/Tweens.hpp"

MF_REGISTER_COMPONENT(BounseGimic)

void BounseGimic::Start() { _scale = transform().localScale(); }

void BounseGimic::OnCollisionEnter(const mf::Collision& collision) {
    if (!collision.gameObject().CompareTag("Player")) return;
    // Two punches on one transform would fight over the scale: the new one replaces the old.
    punch_.Kill();
    transform().SetLocalScale(_scale);
    punch_ = mf::Tweens::Scale(transform(), PUNCH_SCALE, PUNCH_SECONDS)
                 .SetLoops(2, mf::LoopType::Yoyo)
                 .SetEase(mf::Ease::InOutBounce)
                 .Restart();
}
