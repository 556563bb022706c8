/*
 * Puts a copy of a template at the anchor's place and starts its tweens; the end of the rise
 * destroys the copy, so callers must not keep the raw pointer.
 */
#include "hud/PraisePopup.hpp"

#include "platform/assets/Instantiate.hpp"
#include "platform/core/Scene.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

mf::SceneObject* PraisePopup::Clone(const mf::SceneObject& original, const mf::Text& anchor) {
    mf::SceneObject& anchorObject = anchor.gameObject();
    mf::RectTransform* rect = anchorObject.GetComponent<mf::RectTransform>();
    mf::Vector3 where = rect ? rect->position() : anchorObject.transform().position();
    mf::Placement at{where, mf::Quaternion::Identity()};
    mf::SceneObject* clone = mf::Instantiate(original, nullptr, at);
    if (!clone) return nullptr;
    clone->transform().SetParent(anchorObject.transform().parent(), true);
    // Reparenting with the world placement kept can alter the local scale, so this comes after it.
    clone->transform().SetLocalScale({1, 1, 1});
    clone->SetActive(true);
    return clone;
}

void PraisePopup::Animate(mf::SceneObject& clone, mf::Graphic* fading) {
    if (fading) mf::Tweens::Fade(*fading, 0.0f, FADE_SECONDS);
    mf::Tweens::Scale(clone.transform(), SCALE, SECONDS);
    mf::Ref<mf::SceneObject> ref(&clone);
    // The target is fixed now from the current local height, so the parent must already be set: y
    // 40 rises to 190.
    mf::Tweens::LocalMoveY(clone.transform(), clone.transform().localPosition().y + RISE, SECONDS)
        .SetEase(mf::Ease::OutSine)
        .OnComplete([ref] {
            if (mf::SceneObject* o = ref.Get()) o->scene().Destroy(o);
        });
}
