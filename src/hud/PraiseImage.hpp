#pragma once
// The emoji praise pop-up: a random picture on an image, shown after a letter swap for
// installs in the emoji praise group.
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/SpriteRef.hpp"

namespace mf {
class Image;
class Text;
}  // namespace mf

class PraiseImage : public mf::Component {
    MF_COMPONENT(PraiseImage)
public:
    std::vector<mf::SpriteRef> _emojiList;
    mf::Ref<mf::Image> emojiImage;

    template <class V>
    void Fields(V& v) {
        v("_emojiList", _emojiList);
        v("emojiImage", emojiImage);
    }

    // emojiImage := a random picture of the list (nothing for an empty list).
    void PraiseImageUpdate();

    // The emoji swap pop-up: clones `imageTemplate`'s object, placed at the text template's
    // rectangle under the text template's parent, with the text pop-up's motion. The clone, or null.
    static mf::SceneObject* SpawnPopup(const mf::Image& imageTemplate, const mf::Text& textTemplate);
};
