#include "race/RaceHaptics.hpp"

#include "platform/core/Component.hpp"

void RaceHaptics::Play(const mf::Component& from, Kind kind) {
    (void)from;
    (void)kind;
}
