#pragma once
// Names the keyboard key that presses the button it sits on: with key "A", pressing A (or a)
// clicks the button, just as a tap on it would. Letters only, in either case.
#include <string>

#include "platform/assets/Registration.hpp"

namespace mf {

class KeyBinding : public Component {
    MF_COMPONENT(KeyBinding)
public:
    std::string key;

    template <class V>
    void Fields(V& v) {
        v("key", key);
    }

    // Whether `letter` (any case) is this binding's key.
    bool Matches(char letter) const;

    void Awake() override;
};

}  // namespace mf
