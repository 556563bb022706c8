#pragma once
// The "LevelManager" of every level instance: steps the physics world by hand, faster than game
// time, so that races run at the pace the levels were tuned for; times the race on unscaled
// time (a rewarded ad watched mid-race counts); and is the one doorway through which racers,
// goal games and the debug menu end a level: it answers the race's outcomes, passing on to the
// level flow what is the level flow's.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "race/RaceOutcomes.hpp"

class GameManager;

class LevelManager : public RaceOutcomes {
    MF_COMPONENT(LevelManager)
public:
    static constexpr float DEFAULT_PHYSICS_SIMULATE_SPEED = 1.5f;

    // Physics time per unit of game time.
    float _physicsSimulateSpeed = DEFAULT_PHYSICS_SIMULATE_SPEED;
    // The level flow, found on start by the name "GameManager"; racers read `lose` through it.
    mf::Ref<GameManager> _gameManager;
    // Unscaled seconds since this level instance started.
    float endTime = 0;

    template <class V>
    void Fields(V& v) {
        v("_physicsSimulateSpeed", _physicsSimulateSpeed);
    }
    static void Methods(mf::MethodTable<LevelManager>& m);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Logs the race time and reports the end of the race to the level flow.
    void ShowLevelComplete() override;
    // Marks the race lost and hides the reward buttons; the level ends at the player's arrival.
    void LevelLose() override;
    // The level flow's lose flag; false without a level flow.
    bool lost() override;
    void SupportGameRewardAB() override;
    std::optional<std::string> PrasiseABTest() override;

    GameManager* gameManager() const;

private:
    void FindGameManager();
    // The level flow, looked for again if the level was made before it.
    GameManager* flow();
};
