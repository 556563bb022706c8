#pragma once
// A whole game on a headless engine for tests: a data folder and a resources root of its own,
// the engine modules a run has, scripted SDKs (analytics, remote configuration, ad mediation),
// and a "GameManager" scene object wired to panels, buttons and small test levels.
//
// The resources root holds the real service container and consent dialog templates, a test
// keys asset, and levels "Prefabs/Levels/T/L0" .. "L3", each with a PlayerSet (an empty
// player), a LevelManager and a goal. Levels race nothing by themselves: a test ends them
// through the LevelManager.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Core.hpp"
#include "app/GameManager.hpp"
#include "app/LevelManager.hpp"
#include "persistence/SaveData.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/FakeAdMediationSdk.hpp"
#include "platform/sdk/FakeAnalyticsSdk.hpp"
#include "platform/sdk/FakeRemoteConfigSdk.hpp"
#include "platform/sdk/RemoteConfigService.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf::test {

// What a game test starts from; change it before Boot().
struct GameSetup {
    bool adSdk = true;                  // put an ad-mediation SDK on the engine
    bool remoteHeld = false;            // the remote fetch never completes by itself
    FakeRemoteConfigSdk::Values remote; // what the fetch brings
    std::vector<std::string> listA{"Prefabs/Levels/T/L1", "Prefabs/Levels/T/L2"};
    std::vector<std::string> listB{"Prefabs/Levels/T/L1", "Prefabs/Levels/T/L2", "Prefabs/Levels/T/L3"};
    std::string level0 = "Prefabs/Levels/T/L0";
};

class GameFixture : public EngineFixture {
protected:
    static constexpr const char* REWARDED_UNIT = "test-rewarded";

    GameFixture() {
        namespace fs = std::filesystem;
        const fs::path real = MARROWFEN_SOURCE_DIR "/assets";
        fs::create_directories(assets / "Prefabs/Levels/T");
        fs::create_directories(assets / "Settings");
        fs::copy_file(real / "Prefabs/Core.json", assets / "Prefabs/Core.json");
        fs::copy_file(real / "Prefabs/GdprDialog.json", assets / "Prefabs/GdprDialog.json");
        fs::copy_file(real / "Settings/PrivacyPolicy.json", assets / "Settings/PrivacyPolicy.json");
        WriteFile(assets / "SecretConfig.json",
                  std::string(R"({"maxSdkKey":"test-key","maxInterstitialAdUnitIdAndroid":"test-interstitial",)") +
                      R"("maxRewardedAdUnitIdAndroid":")" + REWARDED_UNIT + R"(","maxBannerAdUnitIdAndroid":"test-banner"})");
        for (int i = 0; i < 4; ++i) WriteLevel("L" + std::to_string(i));
        engine.application().persistentDataPath = data.str();
    }
    ~GameFixture() override { engine.scene().Clear(); }

    void WriteLevel(const std::string& name, float setZ = 0, float goalZ = 100) {
        WriteFile(assets / ("Prefabs/Levels/T/" + name + ".json"), R"({ "name": ")" + name + R"(", "children": [
            { "name": "PlayerSet", "id": "set", "position": [0, 0, )" + std::to_string(setZ) + R"(],
              "components": [ { "type": "PlayerSet", "fields": { "playerObj": {"ref": "player"}, "enemyObj": {"ref": "enemy"},
                                                                 "enemyVcam": {"ref": "vcam"} } } ],
              "children": [ { "name": "Player", "id": "player", "tag": "Player" },
                            { "name": "Rival", "id": "enemy" },
                            { "name": "RivalCamera", "id": "vcam", "active": false } ] },
            { "name": "LevelManager", "components": [ { "type": "LevelManager" } ] },
            { "name": "Goal", "tag": "Goal", "position": [0, 0, )" + std::to_string(goalZ) + R"(] } ] })");
    }

    // Adds the modules and SDKs, builds the GameManager object and runs its first frame.
    void Boot() {
        AddModules();
        BuildGameManager();
        StepFrames(1);
    }

    void AddModules() {
        storage = &engine.AddModule<Storage>(engine.mainThread(), data.str());
        resources = &engine.AddModule<Resources>(assets.string());
        AddUiModules(engine);
        engine.AddModule<Tweens>();
        physics = &engine.AddModule<Physics>();
        auto a = std::make_unique<FakeAnalyticsSdk>(engine.mainThread());
        analytics = a.get();
        engine.AddModule<AnalyticsService>(std::move(a));
        auto r = std::make_unique<FakeRemoteConfigSdk>(engine.mainThread());
        remote = r.get();
        remote->nextValues = setup.remote;
        remote->holdFetch = setup.remoteHeld;
        engine.AddModule<RemoteConfigService>(std::move(r));
        if (setup.adSdk) {
            auto m = std::make_unique<FakeAdMediationSdk>();
            ads = m.get();
            engine.AddModule<AdMediationService>(std::move(m));
        }
    }

    void BuildGameManager() {
        SceneObject* root = scene().CreateObject("GameManager");
        completePanel = scene().CreateObject("LevelCompletePanel");
        failedPanel = scene().CreateObject("LevelFailedPanel");
        frozen = scene().CreateObject("FrozenButton")->AddComponent<Button>();
        superSpin = scene().CreateObject("SuperSpinButton")->AddComponent<Button>();
        // As in the scene: the reward buttons start hidden.
        frozen->gameObject().SetActive(false);
        superSpin->gameObject().SetActive(false);
        gm = root->AddComponent<GameManager>();
        gm->_levelCompletePanel = completePanel;
        gm->_levelFailedPanel = failedPanel;
        gm->frozenButton = frozen;
        gm->superSpinButton = superSpin;
        for (const auto& p : setup.listA) gm->_levelListA.push_back({p});
        for (const auto& p : setup.listB) gm->_levelListB.push_back({p});
        gm->_level0 = {setup.level0};
    }

    // The ad SDK reports its initialisation with this consent state.
    void SdkReady(ConsentDialogState consent = ConsentDialogState::DoesNotApply) {
        ASSERT_NE(ads, nullptr);
        ads->EmitInitialized(consent);
    }

    // Boots with the SDK ready at once and steps until the first level exists.
    void BootToLevel() {
        Boot();
        SdkReady();
        StepUntil([this] { return gm->levelObj() != nullptr; });
    }

    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            StepFrames(1);
        }
        return pred();
    }

    LevelManager* levelManager() {
        SceneObject* o = engine.scene().Find("LevelManager");
        return o ? o->GetComponent<LevelManager>() : nullptr;
    }
    // The save file as it is on disk now.
    Orbel::SaveData SavedRecord() { return Orbel::SaveData::Load(*storage); }
    // The names of the analytics events that reached the SDK, in order.
    std::vector<std::string> LoggedEvents() const {
        std::vector<std::string> out;
        for (const auto& c : analytics->CallsOf(FakeAnalyticsSdk::CallKind::LogEvent)) out.push_back(c.name);
        return out;
    }
    // The parameters of the n-th logged event of that name, as "name=value" texts.
    std::vector<std::string> EventParams(const std::string& name, size_t n = 0) const {
        std::vector<std::string> out;
        for (const auto& c : analytics->CallsOf(FakeAnalyticsSdk::CallKind::LogEvent)) {
            if (c.name != name) continue;
            if (n-- > 0) continue;
            if (c.parameters)
                for (const auto& p : *c.parameters)
                    out.push_back(p.name + "=" + (p.IsString() ? std::get<std::string>(p.value)
                                                               : std::to_string(std::get<int64_t>(p.value))));
            break;
        }
        return out;
    }

    GameSetup setup;
    TempDir data;
    TempDir assetsDir;
    const std::filesystem::path& assets = assetsDir.path();
    Storage* storage = nullptr;
    Resources* resources = nullptr;
    Physics* physics = nullptr;
    FakeAnalyticsSdk* analytics = nullptr;
    FakeRemoteConfigSdk* remote = nullptr;
    FakeAdMediationSdk* ads = nullptr;
    GameManager* gm = nullptr;
    SceneObject* completePanel = nullptr;
    SceneObject* failedPanel = nullptr;
    Button* frozen = nullptr;
    Button* superSpin = nullptr;
};

}  // namespace mf::test
