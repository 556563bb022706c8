#pragma once
// The test-group slots the game reads from the remote configuration (Orbel::TestGroups), and the
// values of each slot's groups, in one place. A value the game does not know, or no group at
// all, gets the slot's default behaviour.
namespace GameTestGroups {

// Slot 1: when the frozen-rival reward is offered (GameManager::GameRewardAB and
// SupportGameRewardAB).
namespace GameReward {
constexpr int SLOT = 1;
constexpr const char* START1_SUPPORT_ON = "GameReward-Start1-SupportON";
constexpr const char* START1_SUPPORT_OFF = "GameReward-Start1-SupportOFF";
constexpr const char* START3_SUPPORT_ON = "GameReward-Start3-SupportON";
constexpr const char* SUPPORT_ON = "GameReward-SupportON";
}  // namespace GameReward

// Slot 2: the kind of praise pop-up after a letter change (GameManager::PrasiseABTest).
namespace Praise {
constexpr int SLOT = 2;
constexpr const char* TEXT = "Prasise-Text";
constexpr const char* EMOJI = "Prasise-Emoji";
}  // namespace Praise

// Slot 3: the level list a player races (GameManager::LevelABTest).
namespace LevelBundle {
constexpr int SLOT = 3;
constexpr const char* LIST_A = "LvBundle_A";
constexpr const char* LIST_B = "LvBundle_B";
}  // namespace LevelBundle

}  // namespace GameTestGroups
