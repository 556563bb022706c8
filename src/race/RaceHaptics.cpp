/*
 * Looks the haptics module up anew on each call, so no pointer to it is kept.
 */
#include "race/RaceHaptics.hpp"

#include "platform/core/Engine.hpp"

void RaceHaptics::Play(const mf::Component& from, mf::HapticType type) {
    if (auto* haptics = from.engine().FindModule<mf::Haptics>()) haptics->Play(type);
}
