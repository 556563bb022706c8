#pragma once
// A cup of the goal game: a trigger tagged "GoalGame", child of the cup's root object, that pays
// `gemAmount` gems in packets of 4 to the racer that lands in it first (PlayerObj.GoalGemGet).
#include "platform/assets/Registration.hpp"

class GoalGameCup : public mf::Component {
    MF_COMPONENT(GoalGameCup)
public:
    static constexpr int PACKET = 4;  // gems per packet; the remainder of gemAmount / 4 is not paid

    int gemAmount = 0;

    template <class V>
    void Fields(V& v) {
        v("gemAmount", gemAmount);
    }

    // Packets a cup of `gemAmount` pays: the amount divided by 4, rounded towards zero, and none
    // for a zero or negative amount.
    static int Packets(int gemAmount) { return gemAmount > 0 ? gemAmount / PACKET : 0; }
};
