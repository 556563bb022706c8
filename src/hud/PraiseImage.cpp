/*
 * SpawnPopup clones the image template through PraisePopup, gives the clone a random picture if it
 * carries this component, and then starts its motion.
 */
#include "hud/PraiseImage.hpp"

#include "hud/PraisePopup.hpp"
#include "platform/core/Random.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

MF_REGISTER_COMPONENT(PraiseImage)

void PraiseImage::PraiseImageUpdate() {
    mf::Image* image = emojiImage.Get();
    if (!image || _emojiList.empty()) return;
    // The size is passed as the upper bound and the result indexes the list directly, so 3
    // pictures need picks of 0 to 2.
    int pick = random().Range(0, static_cast<int>(_emojiList.size()));
    image->sprite = _emojiList[pick];
}

mf::SceneObject* PraiseImage::SpawnPopup(const mf::Image& imageTemplate, const mf::Text& textTemplate) {
    mf::SceneObject* clone = PraisePopup::Clone(imageTemplate.gameObject(), textTemplate);
    if (!clone) return nullptr;
    if (auto* praise = clone->GetComponent<PraiseImage>()) praise->PraiseImageUpdate();
    PraisePopup::Animate(*clone, clone->GetComponent<mf::Image>());
    return clone;
}
