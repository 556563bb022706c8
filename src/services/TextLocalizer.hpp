#pragma once
// Fills a text label from a localisation key when its screen starts, in the current language's
// text and font. It fills it as soon as it is enabled too, so that a screen shown in the middle
// of a frame is drawn in its language from its first frame, not with the template's text.
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Text.hpp"

namespace Orbel::Localization {

class TextLocalizer : public mf::Component {
    MF_COMPONENT(TextLocalizer)
public:
    template <class V>
    void Fields(V& v) {
        v("_key", _key);
        v("_text", _text);
    }

    const std::string& key() const { return _key; }

    void OnEnable() override;
    void Start() override;

private:
    std::string _key;
    mf::Ref<mf::Text> _text;
};

}  // namespace Orbel::Localization
