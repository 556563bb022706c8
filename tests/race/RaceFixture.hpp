#pragma once
// A headless engine with the race rows of the game's module table (resources, tweens, physics,
// cameras, haptics) and helpers to build a level or a small course around the real racer set.
#include <string>

#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "app/LevelManager.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/device/Haptics.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/VirtualCamera.hpp"
#include "platform/render/VirtualCameraSelector.hpp"
#include "platform/tween/Tweens.hpp"
#include "hud/GemGet.hpp"
#include "race/EnemyObj.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"
#include "support/EngineFixture.hpp"

namespace race_test {

class RaceFixture : public mf::test::EngineFixture {
protected:
    RaceFixture() {
        EngineModules::AddRace(engine, MARROWFEN_SOURCE_DIR "/assets");
        physics = engine.FindModule<mf::Physics>();
        haptics = engine.FindModule<mf::Haptics>();
    }
    ~RaceFixture() override { scene().Clear(); }

    // A level flow that never boots: racers read and set its lose flag, and the level reports
    // its end to it.
    GameManager* AddGameManager() {
        mf::SceneObject* o = scene().CreateObject("GameManager");
        gameManager = o->AddComponent<GameManager>();
        gameManager->SetEnabled(false);
        return gameManager;
    }

    // Instantiates a level template, dresses the racer in `skin` and lets the race start.
    mf::SceneObject* LoadLevel(const std::string& path, int skin = 0) {
        mf::SceneObject* level = mf::Instantiate(engine, path);
        if (!level) return nullptr;
        FindRacers();
        if (player) player->SkinChange(skin);
        return level;
    }

    // The pieces of a small test course, placed by z along a flat course.
    mf::SceneObject* AddPiece(const std::string& path, float z, float x = 0, float y = 0) {
        mf::SceneObject* o = mf::Instantiate(engine, path, nullptr, mf::Placement{{x, y, z}, {}});
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    LevelManager* AddLevelManager() {
        levelManager = scene().CreateObject("LevelManager")->AddComponent<LevelManager>();
        return levelManager;
    }
    // The racer set at z with skin 0 on the racer; the race starts with the next frame.
    void AddRacers(float z) {
        AddPiece("Prefabs/Race/PlayerSet", z);
        FindRacers();
        ASSERT_NE(player, nullptr);
        player->SkinChange(0);
    }
    // Puts a racer at a place; the world takes the new position at its next step.
    static void Teleport(mf::SceneObject* racer, mf::Vector3 at) { racer->transform().SetPosition(at); }

    void FindRacers() {
        mf::SceneObject* setObject = scene().Find("PlayerSet");
        set = setObject ? setObject->GetComponent<PlayerSet>() : nullptr;
        player = set && set->playerObj ? set->playerObj->GetComponent<PlayerObj>() : nullptr;
        enemy = set && set->enemyObj ? set->enemyObj->GetComponent<EnemyObj>() : nullptr;
        playerObject = set ? set->playerObj.Get() : nullptr;
        enemyObject = set ? set->enemyObj.Get() : nullptr;
    }

    mf::Physics* physics = nullptr;
    mf::Haptics* haptics = nullptr;
    LevelManager* levelManager = nullptr;
    GameManager* gameManager = nullptr;
    PlayerSet* set = nullptr;
    PlayerObj* player = nullptr;
    EnemyObj* enemy = nullptr;
    mf::SceneObject* playerObject = nullptr;
    mf::SceneObject* enemyObject = nullptr;
};

}  // namespace race_test
