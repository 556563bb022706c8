/*
 * Gives a level its physics steps and its clock, and passes the race's outcome to the GameManager.
 * Calls from the race go through a reference that is found by name, kept, and looked up again
 * while it is unset.
 */
#include "app/LevelManager.hpp"

#include "app/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/physics/Physics.hpp"

MF_REGISTER_COMPONENT(LevelManager)

void LevelManager::Methods(mf::MethodTable<LevelManager>& m) {
    m.Add("ShowLevelComplete", &LevelManager::ShowLevelComplete);
    m.Add("LevelLose", &LevelManager::LevelLose);
}

GameManager* LevelManager::gameManager() const { return _gameManager.Get(); }

// Found as soon as the level exists, so that racers starting in the same frame already see it.
void LevelManager::Awake() { FindGameManager(); }

void LevelManager::Start() {
    FindGameManager();
    if (!_gameManager) mf::Log::Warning("LevelManager: no active GameManager; the level cannot report its end");
}

void LevelManager::FindGameManager() {
    // Keeps a reference already found, so repeated calls cost no search of the scene.
    if (_gameManager) return;
    if (mf::SceneObject* gm = gameObject().scene().Find("GameManager")) _gameManager = gm->GetComponent<GameManager>();
}

void LevelManager::Update() { endTime += time().unscaledDeltaTime; }

void LevelManager::FixedUpdate() {
    // The engine's automatic stepping is off for the whole project: this is the only step.
    if (auto* physics = engine().FindModule<mf::Physics>()) physics->Simulate(time().fixedDeltaTime * _physicsSimulateSpeed);
}

void LevelManager::ShowLevelComplete() {
    mf::Log::Info("かかった時間は" + mf::FormatNumber(endTime));
    if (GameManager* gm = _gameManager.Get()) gm->LevelComplete(endTime);
}

// Sets the flag that LevelComplete reads later; it must be set before ShowLevelComplete is called,
// or the race counts as won.
void LevelManager::LevelLose() {
    GameManager* gm = _gameManager.Get();
    if (!gm) return;
    gm->lose = true;
    gm->GameRewarButtonHide();
}

// Used by the calls that may come before Start has run, where the plain reference could still be
// unset.
GameManager* LevelManager::flow() {
    FindGameManager();
    return _gameManager.Get();
}

bool LevelManager::lost() {
    GameManager* gm = flow();
    return gm && gm->lose;
}

void LevelManager::SupportGameRewardAB() {
    if (GameManager* gm = flow()) gm->SupportGameRewardAB();
}

std::optional<std::string> LevelManager::PrasiseABTest() {
    GameManager* gm = flow();
    return gm ? gm->PrasiseABTest() : std::nullopt;
}
