/*
 * Both celebration effects are moved to the player before either one starts.
 */
#include "race/PlayerSet.hpp"

#include "race/RaceHaptics.hpp"
#include "platform/render/ParticleSystem.hpp"

MF_REGISTER_COMPONENT(PlayerSet)

void PlayerSet::GoalEffect() {
    RaceHaptics::Play(*this, mf::HapticType::Success);
    mf::SceneObject* player = playerObj.Get();
    for (mf::ParticleSystem* p : {_paricle1.Get(), _paricle2.Get()})
        if (p && player) p->transform().SetPosition(player->transform().position());
    // An unset effect is skipped on its own, and without a player both effects still play where
    // they stand.
    for (mf::ParticleSystem* p : {_paricle1.Get(), _paricle2.Get()})
        if (p) p->Play();
}
