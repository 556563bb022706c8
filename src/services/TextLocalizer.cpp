/*
 * Applies the key's text and font to the label through LocalizationManager, at each enable and
 * again at start.
 */
#include "services/TextLocalizer.hpp"

#include "platform/core/Log.hpp"
#include "services/LocalizationManager.hpp"

namespace Orbel::Localization {

MF_REGISTER_COMPONENT(TextLocalizer)

void TextLocalizer::OnEnable() {
    // A missing label is passed over silently here; Start logs it.
    if (_text) LocalizationManager::SetTextAndFont(_text.Get(), _key);
}

void TextLocalizer::Start() {
    if (!_text) {
        mf::Log::Warning("TextLocalizer on " + gameObject().Path() + " has no text label for the key " + _key);
        return;
    }
    LocalizationManager::SetTextAndFont(_text.Get(), _key);
}

}  // namespace Orbel::Localization
