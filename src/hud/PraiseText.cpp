/*
 * Picks praise lines and writes them to the label on the component's own object; SpawnPopup does
 * so on a fresh clone, so the template keeps its text.
 */
#include "hud/PraiseText.hpp"

#include "hud/PraisePopup.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Text.hpp"
#include "race/PlayerObj.hpp"

MF_REGISTER_COMPONENT(PraiseText)

void PraiseText::GamePraiseTextUpdate() {
    mf::Text* label = GetComponent<mf::Text>();
    if (!label || _gameCompTextList.empty()) return;
    // The upper bound is exclusive: three lines give index 0, 1 or 2.
    int pick = random().Range(0, static_cast<int>(_gameCompTextList.size()));
    label->text = _gameCompTextList[pick];
}

std::optional<std::string> PraiseText::CompleteLine(const std::string& letter) const {
    for (const std::string& line : _compTextList) {
        // Just the first byte is compared, so a longer letter name matches nothing; the first
        // matching line wins.
        if (line.empty() || line.substr(0, 1) != letter) continue;
        // For "R", the line "Rad" becomes "'R'ad!!".
        return "'" + line.substr(0, 1) + "'" + line.substr(1) + "!!";
    }
    return std::nullopt;
}

void PraiseText::PraiseTextUpdate() {
    mf::Text* label = GetComponent<mf::Text>();
    mf::SceneObject* player = gameObject().scene().Find("Player");
    PlayerObj* racer = player ? player->GetComponent<PlayerObj>() : nullptr;
    mf::SceneObject* letter = racer ? racer->currentAlphabet.Get() : nullptr;
    if (!label || !letter) return;
    if (auto line = CompleteLine(letter->name())) label->text = *line;
}

mf::SceneObject* PraiseText::SpawnPopup(const mf::Text& textTemplate) {
    mf::SceneObject* clone = PraisePopup::Clone(textTemplate.gameObject(), textTemplate);
    if (!clone) return nullptr;
    if (auto* praise = clone->GetComponent<PraiseText>()) praise->GamePraiseTextUpdate();
    // A clone without a Text skips the fade but still rises and is destroyed.
    PraisePopup::Animate(*clone, clone->GetComponent<mf::Text>());
    return clone;
}
