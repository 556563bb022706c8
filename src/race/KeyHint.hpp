#pragma once
// The letter keys as a guide, on the key canvas: the key of the racer's present letter is
// marked, and when the racer has made no way along the course for STUCK_SECONDS (wedged under
// a tunnel roof, say) the keys of the letters that spin through a low roof light up for
// HINT_SECONDS. It only colours keys: the player still chooses and taps.
#include <map>
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class Image;
}

class KeyHint : public mf::Component {
    MF_COMPONENT(KeyHint)
public:
    static constexpr float STUCK_SECONDS = 2.5f;
    static constexpr float STUCK_DISTANCE = 1.0f;  // units along the course in that time
    static constexpr float HINT_SECONDS = 2.0f;
    // The letters with square corners at top and bottom wedge under a low roof; the rest pass.
    static constexpr const char* WEDGING_LETTERS = "EFHKLMNRSXZ";

    mf::Ref<mf::SceneObject> _keyPanel;  // holds the keys "Key-A" .. "Key-Z"
    mf::Color _currentColor{1.0f, 0.83f, 0.24f, 1.0f};
    mf::Color _hintColor{0.45f, 0.9f, 0.5f, 1.0f};

    template <class V>
    void Fields(V& v) {
        v("_keyPanel", _keyPanel);
        v("_currentColor", _currentColor);
        v("_hintColor", _hintColor);
    }

    // Whether the letter gets through under a low roof.
    static bool Passes(char letter);
    bool HintShowing() const { return hintLeft_ > 0; }

    void Start() override;
    void Update() override;

private:
    void FindKeys();
    void WatchProgress(mf::SceneObject& racer);
    // Marks the key of `now` (none for '\0') and, while the hint blinks on, the passing letters.
    void Paint(char now);

    struct Key {
        mf::Ref<mf::Image> image;
        mf::Color normal;
    };
    std::map<char, Key> keys_;
    mf::Ref<mf::SceneObject> watched_;  // the racer the progress below belongs to
    float sinceZ_ = 0;                  // its position along the course when the wait began
    float waited_ = 0;                  // seconds it has stayed within STUCK_DISTANCE of it
    float hintLeft_ = 0;
    // What the keys were last painted for: the same letter and blink paint the same colours.
    char paintedLetter_ = '\0';
    bool paintedLit_ = false;
    bool painted_ = false;
};
