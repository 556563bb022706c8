/*
 * Registers the cup component; its payout arithmetic sits inline in the header.
 */
#include "race/GoalGameCup.hpp"

MF_REGISTER_COMPONENT(GoalGameCup)
