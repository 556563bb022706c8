/*
 * Ties a button to one letter: Matches compares it without regard to case, and Awake warns when
 * the key could not match anything.
 */
#include "platform/input/KeyBinding.hpp"

#include <cctype>

#include "platform/core/Log.hpp"

namespace mf {

MF_REGISTER_COMPONENT(KeyBinding)

static bool IsLetter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isalpha(u);
}

bool KeyBinding::Matches(char letter) const {
    return key.size() == 1 && IsLetter(key[0]) && IsLetter(letter) &&
           std::toupper(static_cast<unsigned char>(key[0])) == std::toupper(static_cast<unsigned char>(letter));
}

void KeyBinding::Awake() {
    // The same test as in Matches, so the warning names just those keys that it refuses for every
    // letter.
    if (key.size() != 1 || !IsLetter(key[0]))
        Log::Warning("KeyBinding on '" + gameObject().Path() + "': the key \"" + key +
                     "\" is not one letter from A to Z; no key presses this button");
}

}  // namespace mf
