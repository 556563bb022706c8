#pragma once
// Praise lines: a random line for the pop-up after a letter swap, and at the end of a won
// level the line that starts with the letter the racer finished with ('R'ad!!).
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Registration.hpp"

namespace mf {
class Text;
}

class PraiseText : public mf::Component {
    MF_COMPONENT(PraiseText)
public:
    std::vector<std::string> _compTextList;      // level-complete lines, found by first letter
    std::vector<std::string> _gameCompTextList;  // swap pop-up lines, chosen at random

    template <class V>
    void Fields(V& v) {
        v("_compTextList", _compTextList);
        v("_gameCompTextList", _gameCompTextList);
    }

    // Own label := a random swap line (nothing for an empty list).
    void GamePraiseTextUpdate();
    // Own label := the line of the "Player" racer's shown letter; unchanged when none matches.
    void PraiseTextUpdate();
    // The level-complete text for `letter`, if a line starts with it (case-sensitive).
    std::optional<std::string> CompleteLine(const std::string& letter) const;

    // The text swap pop-up: clones `textTemplate`'s object beside it, shows a random line, and
    // lets it rise, grow and fade for a second before it destroys itself. The clone, or null.
    static mf::SceneObject* SpawnPopup(const mf::Text& textTemplate);
};
