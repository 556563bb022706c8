#include "app/Core.hpp"

#include "ads/AdManager.hpp"
#include "analytics/FirebaseWrapper.hpp"
#include "analytics/TestGroups.hpp"
#include "app/FirebaseAdSink.hpp"
#include "app/GdprDialog.hpp"
#include "persistence/FileWriter.hpp"
#include "persistence/SaveData.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/Canvas.hpp"

MF_REGISTER_COMPONENT(Core)

namespace {

// The keys the ad manager is initialised with, from the "SecretConfig" text asset. A missing
// asset is silent and a malformed one is logged; either way the keys stay empty and the game
// runs without ads.
struct AdKeys {
    std::string maxSdkKey;
    std::string maxInterstitialAdUnitIdAndroid;
    std::string maxRewardedAdUnitIdAndroid;
    std::string maxBannerAdUnitIdAndroid;
    std::string tenjinApiKey;
};

AdKeys LoadAdKeys(const mf::Engine& engine) {
    AdKeys keys;
    auto* resources = engine.FindModule<mf::Resources>();
    std::optional<std::string> text = resources ? resources->LoadText("SecretConfig") : std::nullopt;
    if (!text) return keys;
    mf::Json doc = mf::Json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        mf::Log::Error("Core: the SecretConfig asset is not a JSON object; ads stay off");
        return keys;
    }
    auto read = [&doc](const char* name, std::string& out) {
        if (auto it = doc.find(name); it != doc.end() && it->is_string()) out = it->get<std::string>();
    };
    read("maxSdkKey", keys.maxSdkKey);
    read("maxInterstitialAdUnitIdAndroid", keys.maxInterstitialAdUnitIdAndroid);
    read("maxRewardedAdUnitIdAndroid", keys.maxRewardedAdUnitIdAndroid);
    read("maxBannerAdUnitIdAndroid", keys.maxBannerAdUnitIdAndroid);
    read("tenjinApiKey", keys.tenjinApiKey);
    return keys;
}

}  // namespace

Core::Core() = default;
Core::~Core() = default;

GdprDialog* Core::gdprDialog() const { return gdprDialog_.Get(); }

std::optional<std::string> Core::GetTestGroup(int indexFrom1) const {
    if (!firebase_) return std::nullopt;
    return Orbel::TestGroups::Get(*firebase_, indexFrom1);
}

bool Core::SdkReady() const { return adManager_ && adManager_->HasAdapter() && adManager_->SdkReady(); }

mf::Routine Core::WaitWithLimit(std::function<bool()> pending, std::string warning) {
    double started = time().RealtimeSinceStartup();
    while (pending()) {
        if (time().RealtimeSinceStartup() - started >= BOOT_WAIT_LIMIT_SECONDS) {
            mf::Log::Warning(warning);
            co_return;
        }
        co_await mf::NextFrame();
    }
}

mf::Routine Core::CoInit() {
    mf::Storage* storage = engine().FindModule<mf::Storage>();
    if (!storage) {
        mf::Log::Error("Core: the engine has no storage module; the services cannot start");
        co_return;
    }
    saveData_ = std::make_unique<Orbel::SaveData>(Orbel::SaveData::Load(*storage));
    // (The frame-time label is hidden here once the container's template carries it.)
    fileWriter_ = std::make_unique<Orbel::FileWriter>(storage->writer());
    firebase_ = std::make_unique<Orbel::FirebaseWrapper>(engine(), *fileWriter_);
    adManager_ = std::make_unique<Orbel::AdManager>(engine(), std::make_unique<FirebaseAdSink>(*firebase_));

    AdKeys keys = LoadAdKeys(engine());
    // The Android unit ids on every platform.
    adManager_->Initialize(keys.maxSdkKey, keys.maxInterstitialAdUnitIdAndroid, keys.maxRewardedAdUnitIdAndroid,
                           keys.maxBannerAdUnitIdAndroid, keys.tenjinApiKey);

    co_await WaitWithLimit([this] { return !SdkReady(); },
                           "Core: the ad SDK is not ready after 10 s; the game goes on without ads until it is");

    if (!saveData_->gdprAccepted && adManager_->NeedsGdprConsent() == true) {
        mf::SceneObject* parent = _canvas ? &_canvas->gameObject() : &gameObject();
        mf::SceneObject* dialogObject = mf::Instantiate(engine(), GDPR_DIALOG_TEMPLATE, parent);
        GdprDialog* dialog = dialogObject ? dialogObject->GetComponent<GdprDialog>() : nullptr;
        if (!dialog) {
            // Nothing is recorded, so the dialog is tried again at the next start.
            mf::Log::Error(std::string("Core: no consent dialog at ") + GDPR_DIALOG_TEMPLATE + "; consent not asked");
        } else {
            gdprDialog_ = dialog;
            dialog->ShowBlackScreen();
            co_await dialog->CoShow();
            gameObject().scene().Destroy(dialogObject);
            saveData_->gdprAccepted = true;
            saveData_->Save();
        }
    }

    firebase_->Initialize(false);
    // (The hidden command's match callback is set here once the container carries it.)

    co_await WaitWithLimit([this] { return firebase_->RemoteConfigInitializing(); },
                           "Core: the remote configuration has not settled after 10 s; "
                           "the game goes on with the default test groups");

    firebase_->SetUserProperty(Orbel::TestGroups::UserPropertyPairs(*firebase_));
}

void Core::Update() {
    if (!adManager_) return;
    if (!_adStarted && SdkReady()) {
        _adStarted = true;
        adManager_->Start(0);
        adManager_->StartBanner();
    }
    adManager_->Update();
}
