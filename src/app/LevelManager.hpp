#pragma once
// The "LevelManager" of every level instance: steps the physics world by hand, faster than game
// time, so that races run at the pace the levels were tuned for; times the race on unscaled
// time (a rewarded ad watched mid-race counts); and is the one doorway through which racers,
// goal games and the debug menu end a level.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

class GameManager;

class LevelManager : public mf::Component {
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
    void ShowLevelComplete();
    // Marks the race lost and hides the reward buttons; the level ends at the player's arrival.
    void LevelLose();

    GameManager* gameManager() const;

private:
    void FindGameManager();
};
