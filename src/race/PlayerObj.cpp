/*
 * Runs a racer from the start line to its goal: the letter body it wears, the effects of a swap
 * and its reactions to triggers. The start frees the physics body and the rival. Each letter swap
 * then changes the visible body and the two drag flags that the water handler reads. A plain goal
 * completes the level at once, a jump goal launches a winner that stays in play, and a cup
 * completes the level after a timed payout. A finished racer destroys this component, and swaps
 * and trigger entries check for that before acting.
 */
#include "race/PlayerObj.hpp"

#include <cctype>

#include "analytics/GameTestGroups.hpp"
#include "hud/CoinGetEffectManager.hpp"
#include "hud/CupLabels.hpp"
#include "hud/GemGet.hpp"
#include "hud/PraiseImage.hpp"
#include "hud/PraiseText.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/ConstantForce.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "race/EnemyObj.hpp"
#include "race/GoalAB.hpp"
#include "race/GoalGameCup.hpp"
#include "race/KeyCanvas.hpp"
#include "race/PlayerSet.hpp"
#include "race/RaceHaptics.hpp"
#include "race/RaceOutcomes.hpp"
#include "race/Utility.hpp"
#include "services/GameSound.hpp"

MF_REGISTER_COMPONENT(PlayerObj)

namespace {

constexpr const char* SKIN_PATH = "Prefabs/Skins/Skin-";

// The play screen outlives the levels, so a level template cannot point at its objects; the
// racer takes them by name when the template leaves them unset.
constexpr const char* KEY_CANVAS_NAME = "KeyResetCanvas";
constexpr const char* MAIN_CANVAS_NAME = "Main Canvas";
constexpr const char* PRAISE_TEXT_NAME = "PraisePopupText";
constexpr const char* PRAISE_IMAGE_NAME = "PraisePopupImage";

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold for a non-ASCII byte,
    // hence the step through unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first descendant of that name, active or not, depth first.
mf::SceneObject* FindDescendant(const mf::SceneObject& root, std::string_view name) {
    for (const auto& child : root.children()) {
        if (child->name() == name) return child.get();
        if (mf::SceneObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

EnemyObj* PlayerObj::enemy() const { return _enemy.Get(); }

void PlayerObj::Start() {
    _rigidBody = GetComponent<mf::RigidBody>();
    _constantForce = GetComponent<mf::ConstantForce>();
    mf::Scene& scene = gameObject().scene();
    _levelManager = RaceOutcomes::Of(*this);
    if (!keyCanvas) keyCanvas = scene.Find(KEY_CANVAS_NAME);
    if (KeyCanvas* keys = keyCanvas ? keyCanvas->GetComponent<KeyCanvas>() : nullptr) keys->SlideBackIn();
    if (!_praiseText || !_praiseImage) {
        if (mf::SceneObject* canvas = scene.Find(MAIN_CANVAS_NAME)) {
            if (!_praiseText)
                if (mf::SceneObject* o = FindDescendant(*canvas, PRAISE_TEXT_NAME)) _praiseText = o->GetComponent<mf::Text>();
            if (!_praiseImage)
                if (mf::SceneObject* o = FindDescendant(*canvas, PRAISE_IMAGE_NAME))
                    _praiseImage = o->GetComponent<mf::Image>();
        }
    }
    // The rival is started in the same call that frees the racer's own body and force.
    if (_enemy) _enemy->StartMove();
    if (_rigidBody) {
        _rigidBody->SetIsKinematic(false);
        // The drag outside water, read once here. The water handlers go back to this value, so a
        // drag set elsewhere later is lost on leaving a pool.
        _inWaterBeforeDrag = _rigidBody->drag();
    }
    if (_constantForce) _constantForce->SetEnabled(true);
}

// Loads the numbered skin under the body parent, removes the old skin and rebuilds the letter list
// from the new one's children. If the new skin cannot be made, the old one stays in use.
void PlayerObj::SkinChange(int skinNo) {
    if (!_alphabetMeshsPalent) {
        mf::Log::Error("PlayerObj: no body parent to load skin " + std::to_string(skinNo) + " under");
        return;
    }
    auto* resources = engine().FindModule<mf::Resources>();
    std::string path = SKIN_PATH + std::to_string(skinNo);
    // Skin 0 is not checked, being the fallback itself. A skin 7 with no template turns into
    // "Prefabs/Skins/Skin-0", and so does any number but 0 when there is no resources module.
    if (skinNo != 0 && (!resources || !resources->Exists(path))) {
        mf::Log::Warning("PlayerObj: no skin template at \"" + path + "\"; skin 0 is shown instead");
        path = std::string(SKIN_PATH) + "0";
    }
    mf::SceneObject* skin = mf::Instantiate(engine(), path, _alphabetMeshsPalent.Get());
    if (!skin) return;  // the failure is already in the log
    // A second skin replaces the first instead of showing two bodies at once.
    for (const auto& old : _alphabetList)
        if (old && old->parent() && old->parent() != skin) gameObject().scene().Destroy(old->parent());
    // Emptied only after the loop above, which finds the old skin through the parents of its
    // letters.
    _alphabetList.clear();
    skin->transform().SetLocalPosition({0, 0, 0});
    skin->transform().SetLocalEulerAngles({0, 0, 0});
    // Child order matters: the first child is the one shown when the skin has no A.
    for (const auto& child : skin->children()) _alphabetList.emplace_back(child.get());
    // Cleared so that the test after the search tells whether this skin has an A, not whether the
    // last one did.
    currentAlphabet = nullptr;
    for (const auto& letter : _alphabetList)
        if (letter->name() == "A") {
            currentAlphabet = letter;
            break;
        }
    if (!currentAlphabet && !_alphabetList.empty()) {
        mf::Log::Warning("PlayerObj: skin \"" + path + "\" has no letter A; its first letter is shown");
        currentAlphabet = _alphabetList.front();
        // An A is left as the template has it; this fallback letter is switched on explicitly.
        currentAlphabet->SetActive(true);
    }
    // A skin without letters still gets definite drag flags, those of A.
    const std::string shown = currentAlphabet ? currentAlphabet->name() : "A";
    _isAffectedWaterDrag = Marrowfen::Utility::IsAffectedWaterDrag(shown);
    _isAffectedStrongWaterDrag = Marrowfen::Utility::IsAffectedStrongWaterDrag(shown);
}

// Swaps to the body whose name is the upper-cased key. A key that names none returns before
// anything changes, so there is no sound, no praise and no new drag.
void PlayerObj::UpdateMesh(std::string key) {
    if (IsDestroyPending()) return;
    const std::string name = Upper(key);
    mf::SceneObject* found = nullptr;
    for (const auto& letter : _alphabetList)
        if (letter && letter->name() == name) {
            found = letter.Get();
            break;
        }
    if (!found) return;
    // Old body off first, then the new one on: a tap on the letter already worn ends with it
    // active and still plays the swap effects.
    if (currentAlphabet) currentAlphabet->SetActive(false);
    currentAlphabet = found;
    found->SetActive(true);
    UpdateMeshAnimation();
    _isAffectedWaterDrag = Marrowfen::Utility::IsAffectedWaterDrag(key);
    _isAffectedStrongWaterDrag = Marrowfen::Utility::IsAffectedStrongWaterDrag(key);
}

void PlayerObj::UpdateMeshAnimation() {
    mf::Transform& t = transform();
    mf::Tweens::KillTweensOf(gameObject());
    // A quick second tap can stop the last pulse at, say, 1.2; going back to 1 keeps pulses from
    // building on each other.
    t.SetLocalScale({1, 1, 1});
    // Two yoyo loops of 0.08 s: up to 1.3 and back to 1, 0.16 s in all.
    mf::Tweens::Scale(t, {1.3f, 1.3f, 1.3f}, 0.08f)
        .SetLoops(2, mf::LoopType::Yoyo)
        .SetEase(mf::Ease::InOutBounce)
        .Restart();
    if (_particle) _particle->Play();
    Orbel::GameSound::Play(Orbel::GameSound::SWAP);
    RaceHaptics::Play(*this, mf::HapticType::MediumImpact);
    ShowPraise();
}

void PlayerObj::ShowPraise() {
    // A swap before the racer's start (the level is being dressed) asks the level directly.
    RaceOutcomes* outcomes = _levelManager ? _levelManager.Get() : RaceOutcomes::Of(*this);
    // Once the rival has won, praise would stand beside the failed panel's "Try again!".
    if (!outcomes || outcomes->lost()) return;
    std::optional<std::string> variant = outcomes->PrasiseABTest();
    // No variant means no praise, and a variant matching neither name below shows nothing either.
    if (!variant) return;
    if (*variant == GameTestGroups::Praise::TEXT) {
        if (_praiseText) PraiseText::SpawnPopup(*_praiseText);
    } else if (*variant == GameTestGroups::Praise::EMOJI) {
        // The image popup is handed the text as well, so a missing text also stops the image.
        if (_praiseImage && _praiseText) PraiseImage::SpawnPopup(*_praiseImage, *_praiseText);
    }
}

bool PlayerObj::IsLost() const {
    // Without a level manager the racer counts as not lost, and its goals take the winning branch.
    return _levelManager && _levelManager->lost();
}

void PlayerObj::SetTrail(bool on) {
    if (auto* trail = GetComponent<mf::TrailRenderer>()) trail->emitting = on;
}

void PlayerObj::RemoveEnemy() {
    // Destroys the rival's component, not its object. OffCourseWatch reads the missing rival of a
    // level not lost as a win at the jump goal.
    if (EnemyObj* e = _enemy.Get()) gameObject().scene().Destroy(e);
}

void PlayerObj::OnCollisionEnter(const mf::Collision& collision) {
    RaceHaptics::Play(*this, mf::HapticType::MediumImpact);
    if (collision.gameObject().CompareTag("Ice") && _iceParticle) _iceParticle->Play();
}

void PlayerObj::OnTriggerEnter(mf::Collider& other) {
    // The racer has finished: its component goes at the end of this frame.
    if (IsDestroyPending()) return;
    const mf::SceneObject& o = other.gameObject();
    if (o.CompareTag("Goal")) OnGoal();
    // Asked again because OnGoal, just above, destroys this component.
    if (o.CompareTag("GoalJump") && !IsDestroyPending()) OnGoalJump(other);
    if (o.CompareTag("GoalGame")) OnGoalGame(other);
    if (o.CompareTag("Gem")) OnGem(other);
    if (o.CompareTag("PoolWater")) Orbel::GameSound::Play(Orbel::GameSound::WATER_IN);
}

// The plain goal ends the race on the spot. A lost racer gets no goal effect or sound, but the
// level is completed all the same.
void PlayerObj::OnGoal() {
    if (!IsLost()) {
        if (_playerSet) _playerSet->GoalEffect();
        Orbel::GameSound::Play(Orbel::GameSound::GOAL);
    }
    // Only the torque is cleared; the constant force stays as it was while gravity is switched on,
    // since the object outlives this component.
    if (_constantForce) _constantForce->SetTorque({0, 0, 0});
    if (_rigidBody) _rigidBody->SetUseGravity(true);
    if (_levelManager) _levelManager->ShowLevelComplete();
    RemoveEnemy();
    gameObject().scene().Destroy(this);
}

// A lost racer is pushed down and completes the level here. A winner is launched and keeps its
// component, because the level is completed later, for instance by the cup it lands in.
void PlayerObj::OnGoalJump(mf::Collider& trigger) {
    if (IsLost()) {
        if (_constantForce) {
            _constantForce->SetForce({0, -30, 0});
            _constantForce->SetTorque({0, 0, 0});
        }
        if (_levelManager) _levelManager->ShowLevelComplete();
        gameObject().scene().Destroy(this);
    } else {
        launched_ = true;
        // The growth goes on the body parent, because a letter swap resets the scale of the
        // racer's own transform to 1.
        if (_alphabetMeshsPalent)
            mf::Tweens::Scale(_alphabetMeshsPalent->transform(), {8, 8, 8}, 0.5f).SetEase(mf::Ease::InOutBounce);
        if (_rigidBody) {
            // Zeroed first, so that the launch does not depend on the speed at which the racer
            // reached the ramp.
            _rigidBody->SetVelocity({0, 0, 0});
            _rigidBody->AddForce({0, 1500, 1000}, mf::ForceMode::Acceleration);
        }
        if (_constantForce) {
            // Half the downward force a lost racer gets above, with 1 along the course, acts
            // during the flight.
            _constantForce->SetForce({0, -15, 1});
            _constantForce->SetTorque({0, 0, 0});
        }
        // With no goal found from this trigger, the gate and camera are left alone and the launch
        // still goes ahead.
        if (GoalAB* goal = GoalAB::OfRampTrigger(trigger.gameObject())) {
            if (goal->gate) goal->gate->SetActive(false);
            StartRoutine(goal->ChangeVcam());
        }
        if (_playerSet) _playerSet->GoalEffect();
        Orbel::GameSound::Play(Orbel::GameSound::GOAL);
        SetTrail(true);
        // The next racer's Start undoes this slide through SlideBackIn.
        if (keyCanvas) mf::Tweens::LocalMoveY(keyCanvas->transform(), -300, 1);
    }
    RemoveEnemy();
}

void PlayerObj::OnGoalGame(mf::Collider& trigger) {
    if (_levelComplete) return;
    // Set before the routine starts, so that touching another cup during the payout does not start
    // a second one.
    _levelComplete = true;
    RaceHaptics::Play(*this, mf::HapticType::Success);
    if (_playerSet) _playerSet->GoalEffect();
    StartRoutine(GoalGemGet(&trigger.gameObject()));
}

// Pays the cup's gems packet by packet, then completes the level. The amount is read before the
// first wait, since the cup's root is destroyed straight away.
mf::Routine PlayerObj::GoalGemGet(mf::Ref<mf::SceneObject> other) {
    mf::Scene& scene = gameObject().scene();
    mf::SceneObject* counterObject = scene.Find("GemCounter");
    // Held as a Ref and tested again for each packet, because the counter may go away during the
    // waits.
    mf::Ref<GemGet> counter = counterObject ? counterObject->GetComponent<GemGet>() : nullptr;
    const GoalGameCup* cup = other ? other->GetComponent<GoalGameCup>() : nullptr;
    const int amount = cup ? cup->gemAmount : 0;
    // Taken once, so the gems and the label stay at the landing point even if the racer moves
    // during the payout.
    const mf::Vector3 origin = transform().position();
    if (other && other->parent()) scene.Destroy(other->parent());
    // A cup of 50 gives 12 packets, 48 gems, and the other 2 are not paid; a cup of 3 gives no
    // packet.
    int packets = GoalGameCup::Packets(amount);
    int sent = 0;
    mf::SceneObject* labelsObject = scene.Find("CupLabels");
    mf::Ref<CupLabels> labels = labelsObject ? labelsObject->GetComponent<CupLabels>() : nullptr;
    // Shown at 0 before the loop, so a cup without packets still gets its label.
    if (labels) labels->ShowPayout(0, origin);
    mf::Log::Info("GoalGemGet: the cup of " + std::to_string(amount) + " gems pays " + std::to_string(packets) +
                  " packets of " + std::to_string(GoalGameCup::PACKET));
    // The boot hides the counter: the race still ends, and the packets are not counted.
    if (!counter && packets > 0) mf::Log::Warning("GoalGemGet: no gem counter on screen; the cup's gems are not counted");
    while (packets > 0) {
        float x = random().Range(-10.0f, 10.0f);
        float y = random().Range(-8.0f, 8.0f);
        if (counter) counter->MoveCountGem(GoalGameCup::PACKET, origin + mf::Vector3{x, y, 0});
        // Each packet rings a little higher, over the ones before it.
        Orbel::GameSound::Play(Orbel::GameSound::GEM, 1.0f + 0.02f * static_cast<float>(sent++ % 25), false);
        // The sound call has already raised the count, so the label includes this packet: 4, then
        // 8. The same count sets the pitch, 1.00 for the first packet, 1.48 for the 25th and 1.00
        // again for the 26th.
        if (labels) labels->ShowPayout(sent * GoalGameCup::PACKET, origin);
        RaceHaptics::Play(*this, mf::HapticType::LightImpact);
        --packets;
        // The last packet is followed by a wait too, so the level completes one interval after it.
        co_await mf::Seconds(PAYOUT_PACKET_SECONDS);
    }
    if (_levelManager) _levelManager->ShowLevelComplete();
    // Finished, as at the other goals: a plain goal touched after the payout reports nothing more.
    scene.Destroy(this);
}

void PlayerObj::OnGem(mf::Collider& trigger) {
    mf::SceneObject& t = trigger.gameObject();
    // The gem is the trigger's parent, or the trigger's own object when it has no parent.
    mf::SceneObject* gem = t.parent() ? t.parent() : &t;
    // Two racers (or two triggers of one gem) in the same frame take it once.
    if (gem->IsDestroyPending()) return;
    // Removal waits for the end of the frame, so the trigger's position can still be read below.
    gameObject().scene().Destroy(gem);
    if (mf::SceneObject* counter = gameObject().scene().Find("GemCounter"))
        if (auto* gems = counter->GetComponent<GemGet>()) gems->MoveCountGem(1, t.transform().position());
    if (_playerSet)
        if (auto* effects = _playerSet->GetComponentInChildren<Hazelcrest::Game::CoinGetEffectManager>())
            effects->Play(t.transform().position());
    Orbel::GameSound::Play(Orbel::GameSound::GEM);
    RaceHaptics::Play(*this, mf::HapticType::LightImpact);
}

void PlayerObj::OnTriggerStay(mf::Collider& other) {
    if (!other.gameObject().CompareTag("PoolWater")) return;
    if (_rigidBody) {
        // Worked out on every stay call, not once on entry, so a letter swapped in the water
        // changes the drag while still inside. The strong flag counts only when the first flag is
        // set; a letter with neither gets its dry drag back.
        float drag = _inWaterBeforeDrag;
        if (_isAffectedWaterDrag) drag = _isAffectedStrongWaterDrag ? IN_STRONG_WATER_DRAG : IN_WATER_DRAG;
        _rigidBody->SetDrag(drag);
    }
    // Stay calls repeat while the racer is in the water; the check keeps a running splash from
    // being started again.
    if (_waterSplashParticle && !_waterSplashParticle->isPlaying()) _waterSplashParticle->Play();
}

void PlayerObj::OnTriggerExit(mf::Collider& other) {
    if (!other.gameObject().CompareTag("PoolWater")) return;
    mf::Log::Info("水から出た");
    Orbel::GameSound::Play(Orbel::GameSound::WATER_OUT);
    if (_rigidBody) _rigidBody->SetDrag(_inWaterBeforeDrag);
    if (_waterSplashParticle) _waterSplashParticle->Stop();
}

void PlayerObj::Giant() {
    // The body parent grows, as at the jump goal, out of reach of the scale reset in a swap.
    if (_alphabetMeshsPalent)
        mf::Tweens::Scale(_alphabetMeshsPalent->transform(), {15, 15, 15}, 1).SetEase(mf::Ease::InOutBounce);
    SetTrail(true);
    if (_superParticle) _superParticle->Play();
}

void PlayerObj::HighSpeed() {
    if (_constantForce) {
        // Replaces the force and torque with no time limit; the plain and jump goals later clear
        // the torque.
        _constantForce->SetForce({0, -30, 30});
        _constantForce->SetTorque({1000, 0, 0});
    }
    SetTrail(true);
    if (_superParticle) _superParticle->Play();
}
