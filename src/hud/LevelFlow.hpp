#pragma once
// What the play screen's panels ask of the level flow on the scene object "GameManager": the gem
// counter stores its total, and the skin reward panel claims its skin or goes on to the next
// level without it. The panels know only this, never the level flow itself; their editor-set
// `_gameManager` references point at the "GameManager" component, which implements it.
#include "platform/core/Component.hpp"

class LevelFlow : public mf::Component {
public:
    static constexpr const char* SCENE_OBJECT_NAME = "GameManager";

    // The save record's gem index becomes `gemCount`, and the record is saved.
    virtual void GemIndexUpdate(int gemCount) = 0;
    // The rewarded ad for skin `no`; the skin is the player's when the ad pays out.
    virtual void ShowRewardedSurprise(int no) = 0;
    // Adds `lv` to the level number (1: the next level, 0: the same again) and stores it.
    virtual void LevelIndexUpdate(int lv) = 0;
    // Replaces the level on screen with the one for the current level number.
    virtual void LevelLoad() = 0;
};
