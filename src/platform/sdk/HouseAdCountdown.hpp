#pragma once
// The countdown label of a house ad: the seconds left until `endsAt` on the unscaled clock
// (ads run while the game's time is frozen), rounded up, put into a pattern ("Close in {0}").
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Text.hpp"

namespace mf {

class HouseAdCountdown : public Component {
public:
    Ref<Text> label;
    double endsAt = 0;
    std::string pattern;
    std::string doneText;

    void Update() override { Refresh(); }
    void Refresh();
};

}  // namespace mf
