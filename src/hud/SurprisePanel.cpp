#include "hud/SurprisePanel.hpp"

#include <string>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

MF_REGISTER_COMPONENT(SurprisePanel)

// The template SetSkin shows for skin `no`: its own, else skin 0's.
static std::string ShownSkinPath(const mf::Resources* resources, int no) {
    std::string path = SurprisePanel::SKIN_PATH + std::to_string(no);
    if (!resources || !resources->Exists(path)) path = SurprisePanel::SKIN_PATH + std::to_string(0);
    return path;
}

void SurprisePanel::ReadAhead(int no) {
    auto* resources = engine().FindModule<mf::Resources>();
    if (!resources) return;
    const mf::Template* t = nullptr;
    if (!resources->TryLoadTemplate(ShownSkinPath(resources, no), &t) && t && !t->IsScene()) t->Prepared();
}

void SurprisePanel::SetSkin(int no) {
    skinNumber = no;
    if (cameraObj) cameraObj->SetActive(true);
    if (!_rewardObjParent) {
        mf::Log::Error("SurprisePanel: no parent to show skin " + std::to_string(no) + " under");
        return;
    }
    mf::SceneObject& parent = *_rewardObjParent;
    // The skin shown before. Removal waits for the end of the frame, so the first child not
    // already on its way out is the one shown now.
    for (const auto& child : parent.children())
        if (!child->IsDestroyPending()) {
            gameObject().scene().Destroy(child.get());
            break;
        }
    auto* resources = engine().FindModule<mf::Resources>();
    if (!resources || !resources->Exists(SKIN_PATH + std::to_string(skinNumber))) skinNumber = 0;
    mf::SceneObject* skin = mf::Instantiate(engine(), SKIN_PATH + std::to_string(skinNumber), &parent);
    shown_ = skin;
    if (!skin) return;  // the failure is already in the log
    skin->transform().SetLocalPosition({0, 0, 0});
    skin->transform().SetLocalEulerAngles({0, 0, 0});
}

LevelFlow* SurprisePanel::gameManager() {
    if (!_gameManager)
        if (mf::SceneObject* o = gameObject().scene().Find(LevelFlow::SCENE_OBJECT_NAME))
            _gameManager = o->GetComponent<LevelFlow>();
    return _gameManager.Get();
}

void SurprisePanel::ClaimButton() {
    if (LevelFlow* gm = gameManager()) gm->ShowRewardedSurprise(skinNumber);
}

void SurprisePanel::NoThanksButton() {
    // Closed first: closing shows the covered play screen again, and the level load that
    // follows hides its result panel.
    ClosePanel();
    if (LevelFlow* gm = gameManager()) {
        gm->LevelIndexUpdate(1);
        gm->LevelLoad();
    }
}

void SurprisePanel::ClosePanel() {
    if (cameraObj) cameraObj->SetActive(false);
    gameObject().SetActive(false);
}

void SurprisePanel::OnEnable() {
    for (const auto& covered : _coveredWhileShown)
        if (covered && covered->activeSelf()) {
            covered->SetActive(false);
            hidden_.push_back(covered);
        }
}

void SurprisePanel::OnDisable() {
    // Nothing to give back when the scene is going away with the panel.
    if (!gameObject().IsDestroyPending())
        for (const auto& object : hidden_)
            if (object && !object->IsDestroyPending()) object->SetActive(true);
    hidden_.clear();
}
