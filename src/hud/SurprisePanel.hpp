#pragma once
// The skin reward panel: after a won level whose number is 3, 7, 11, ... it shows the next letter
// skin through its own camera, with a claim button (a rewarded ad for the skin) and a decline
// button (on to the next level without it). The level flow opens it with SetSkin and closes it
// after a claim that paid out.
#include <vector>

#include "hud/LevelFlow.hpp"
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

class SurprisePanel : public mf::Component {
    MF_COMPONENT(SurprisePanel)
public:
    static constexpr const char* SKIN_PATH = "Prefabs/Skins/Skin-";

    mf::Ref<mf::SceneObject> cameraObj;         // renders the offered skin; on only while shown
    mf::Ref<mf::SceneObject> _rewardObjParent;  // the offered skin is made under it
    mf::Ref<LevelFlow> _gameManager;
    // Parts of the play screen (the complete panel, the letter keys) hidden while the panel
    // shows: its open middle shows the stage, and nothing else may be drawn across the skin.
    std::vector<mf::Ref<mf::SceneObject>> _coveredWhileShown;
    int skinNumber = 0;                         // the skin on offer, after the fallback to 0

    template <class V>
    void Fields(V& v) {
        v("cameraObj", cameraObj);
        v("_rewardObjParent", _rewardObjParent);
        v("_gameManager", _gameManager);
        v("_coveredWhileShown", _coveredWhileShown);
    }
    static void Methods(mf::MethodTable<SurprisePanel>& m) {
        m.Add("ClaimButton", &SurprisePanel::ClaimButton);
        m.Add("NoThanksButton", &SurprisePanel::NoThanksButton);
    }

    // Shows skin `no`, or skin 0 when there is no template for `no`.
    void SetSkin(int no);
    // Reads the template SetSkin(no) would show, so that showing it later builds from memory. A
    // damaged template is left for SetSkin to report.
    void ReadAhead(int no);
    void ClaimButton();
    void NoThanksButton();
    void ClosePanel();
    // The skin instance now shown, if any.
    mf::SceneObject* shownSkin() const { return shown_.Get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The level flow: the editor's reference, else the scene's "GameManager".
    LevelFlow* gameManager();

    mf::Ref<mf::SceneObject> shown_;
    std::vector<mf::Ref<mf::SceneObject>> hidden_;  // what OnEnable hid, shown again on close
};
