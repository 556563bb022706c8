#pragma once
// The player's racer ("Player", tagged "Player"): a rigid body driven by a constant force whose
// visible body is one letter of the loaded skin. Letter taps swap the body and decide how hard
// water pools slow it; the racer's contacts handle pools, ice, gems and the goals.
#include <string>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

namespace mf {
class ConstantForce;
class Image;
class ParticleSystem;
class RigidBody;
class Text;
class TrailRenderer;
}  // namespace mf

class EnemyObj;
class PlayerSet;
class RaceOutcomes;

class PlayerObj : public mf::Component {
    MF_COMPONENT(PlayerObj)
public:
    static constexpr float IN_WATER_DRAG = 3;         // drag in a pool for a slowed letter
    static constexpr float IN_STRONG_WATER_DRAG = 6;  // drag in a pool for "O"
    static constexpr double PAYOUT_PACKET_SECONDS = 0.02;  // between two packets of a cup's payout

    mf::Ref<mf::SceneObject> currentAlphabet;  // the letter body now shown
    mf::Ref<mf::SceneObject> keyCanvas;        // slid out of sight at a jump goal

    // Loads "Prefabs/Skins/Skin-<skinNo>" under the body parent and shows its letter "A".
    // A missing skin falls back to skin 0; a skin without "A" shows its first letter.
    void SkinChange(int skinNo);
    // Swaps the body to the letter named by `key` (any case) with the swap feedback and sets the
    // water flags. A key that names no letter of the skin changes nothing.
    void UpdateMesh(std::string key);
    // Power-ups fired by events of the level template.
    void Giant();
    void HighSpeed();
    // The payout of the goal-game cup whose trigger is `other`: its gems in packets of 4 to the
    // gem counter, one packet every 0.02 s from where the racer hit the cup, then the level end.
    mf::Routine GoalGemGet(mf::Ref<mf::SceneObject> other);

    bool isAffectedWaterDrag() const { return _isAffectedWaterDrag; }
    bool isAffectedStrongWaterDrag() const { return _isAffectedStrongWaterDrag; }
    // The racer has reached a goal, or a jump goal has launched it: the race is run, whatever
    // still flies or rolls (the letter keys have slid away).
    bool raceRun() const { return _levelComplete || launched_; }
    bool launched() const { return launched_; }
    // A goal-game cup has taken the racer: its payout and the level's end are on their way.
    bool inCup() const { return _levelComplete; }
    float inWaterBeforeDrag() const { return _inWaterBeforeDrag; }
    const std::vector<mf::Ref<mf::SceneObject>>& alphabetList() const { return _alphabetList; }
    EnemyObj* enemy() const;
    mf::SceneObject* alphabetMeshsPalent() const { return _alphabetMeshsPalent.Get(); }

    void Start() override;
    void OnCollisionEnter(const mf::Collision& collision) override;
    void OnTriggerEnter(mf::Collider& other) override;
    void OnTriggerStay(mf::Collider& other) override;
    void OnTriggerExit(mf::Collider& other) override;

    template <class V>
    void Fields(V& v) {
        v("currentAlphabet", currentAlphabet);
        v("_enemy", _enemy);
        v("_particle", _particle);
        v("_superParticle", _superParticle);
        v("_iceParticle", _iceParticle);
        v("_waterSplashParticle", _waterSplashParticle);
        v("_alphabetMeshsPalent", _alphabetMeshsPalent);
        v("_playerSet", _playerSet);
        v("keyCanvas", keyCanvas);
        v("_praiseText", _praiseText);
        v("_praiseImage", _praiseImage);
    }
    static void Methods(mf::MethodTable<PlayerObj>& m) {
        m.Add("UpdateMesh", &PlayerObj::UpdateMesh);
        m.Add("SkinChange", &PlayerObj::SkinChange);
        m.Add("Giant", &PlayerObj::Giant);
        m.Add("HighSpeed", &PlayerObj::HighSpeed);
    }

private:
    void UpdateMeshAnimation();
    void ShowPraise();
    void OnGoal();
    void OnGoalJump(mf::Collider& trigger);
    void OnGoalGame(mf::Collider& trigger);
    void OnGem(mf::Collider& trigger);
    void RemoveEnemy();
    void SetTrail(bool on);
    bool IsLost() const;

    mf::Ref<EnemyObj> _enemy;
    mf::Ref<mf::ParticleSystem> _particle;
    mf::Ref<mf::ParticleSystem> _superParticle;
    mf::Ref<mf::ParticleSystem> _iceParticle;
    mf::Ref<mf::ParticleSystem> _waterSplashParticle;
    mf::Ref<mf::SceneObject> _alphabetMeshsPalent;
    std::vector<mf::Ref<mf::SceneObject>> _alphabetList;
    mf::Ref<PlayerSet> _playerSet;
    mf::Ref<mf::Text> _praiseText;
    mf::Ref<mf::Image> _praiseImage;
    mf::Ref<mf::RigidBody> _rigidBody;
    mf::Ref<mf::ConstantForce> _constantForce;
    // The level's outcomes ("LevelManager"), taken on start from the racer set or the scene.
    mf::Ref<RaceOutcomes> _levelManager;
    bool _isAffectedWaterDrag = true;
    bool _isAffectedStrongWaterDrag = false;
    float _inWaterBeforeDrag = 0;
    bool _levelComplete = false;
    bool launched_ = false;  // a jump goal has sent it towards the cups
};
