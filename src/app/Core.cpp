/*
 * Brings the game's services up in one coroutine, CoInit, while Update runs beside it each frame
 * and does nothing until the ad manager exists. CoInit builds the four service objects without
 * suspending, then pauses for the ad SDK, the consent dialog and the remote configuration, in that
 * order. Update starts the ads once, pumps their state machine and then times the running show,
 * which it abandons when the limit is reached. The debug menu is built on demand by the callback
 * that CoInit gives the tap-code detector.
 */
#include "app/Core.hpp"

#include "ads/AdManager.hpp"
#include "ads/FirebaseAdAnalyticsSink.hpp"
#include "ads/SecretConfig.hpp"
#include "analytics/FirebaseWrapper.hpp"
#include "analytics/TestGroups.hpp"
#include "app/GdprDialog.hpp"
#include "services/NotificationManager.hpp"
#include "app/AdShowLimitSettings.hpp"
#include "app/HiddenCommandSettings.hpp"
#include "diagnostics/DebugMenu.hpp"
#include "diagnostics/FpsView.hpp"
#include "diagnostics/HiddenCommand.hpp"
#include "persistence/FileWriter.hpp"
#include "persistence/SaveData.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/Canvas.hpp"

MF_REGISTER_COMPONENT(Core)

Core::Core() = default;
// Defined here because the header only forward-declares the classes its unique_ptr members own;
// deleting them needs the complete types included above.
Core::~Core() = default;

GdprDialog* Core::gdprDialog() const { return gdprDialog_.Get(); }

// Gives nullopt as well while CoInit has not yet made the analytics front.
std::optional<std::string> Core::GetTestGroup(int indexFrom1) const {
    if (!firebase_) return std::nullopt;
    return Orbel::TestGroups::Get(*firebase_, indexFrom1);
}

// The pointer test comes first because Update and the boot wait share this check, and a run
// without storage never gets an ad manager.
bool Core::SdkReady() const { return adManager_ && adManager_->HasAdapter() && adManager_->SdkReady(); }

// The condition is tested before the clock, so one that is already settled costs no frame, and one
// that settles just as the limit passes gives no warning. A wait begun at 3.0 s gives up in the
// first frame at 13.0 s or later. Both parameters are taken by value, so the coroutine keeps its
// own copies while suspended.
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
    // HasServices turns true here, before the other three exist. No co_await may be put between
    // this line and the creation of the ad manager, or a frame could see the container half
    // filled.
    saveData_ = std::make_unique<Orbel::SaveData>(Orbel::SaveData::Load(*storage));
    if (Orbel::FpsView* fps = _fpsView.Get()) fps->Hide();
    // Each object is handed a reference to the one made before it. The members are declared in
    // this same order, so they are destroyed in reverse, users before what they use.
    fileWriter_ = std::make_unique<Orbel::FileWriter>(storage->writer());
    firebase_ = std::make_unique<Orbel::FirebaseWrapper>(engine(), *fileWriter_);
    adManager_ = std::make_unique<Orbel::AdManager>(engine(), std::make_unique<Orbel::FirebaseAdAnalyticsSink>(*firebase_));

    auto* resources = engine().FindModule<mf::Resources>();
    // A missing setting keeps the default limit silently; only one that is present but not valid
    // is warned about.
    if (auto limit = resources ? resources->LoadSettings<AdShowLimitSettings>(AD_SHOW_LIMIT_SETTINGS) : nullptr) {
        if (limit->IsValid())
            adShowLimitSeconds_ = limit->seconds;
        else
            mf::Log::Warning(std::string("Core: the ad show limit in ") + AD_SHOW_LIMIT_SETTINGS + " is not a time; " +
                             std::to_string(adShowLimitSeconds_) + " s is used");
    }
    Orbel::SecretConfig keys = resources ? Orbel::SecretConfig::Load(*resources) : Orbel::SecretConfig{};
    // The Android unit ids on every platform.
    adManager_->Initialize(keys.maxSdkKey.value_or(""), keys.maxInterstitialAdUnitIdAndroid.value_or(""),
                           keys.maxRewardedAdUnitIdAndroid.value_or(""), keys.maxBannerAdUnitIdAndroid.value_or(""),
                           keys.tenjinApiKey.value_or(""));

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
            // This wait has no time limit: reminders, analytics and remote configuration stay
            // unstarted until the dialog's routine ends. Acceptance is recorded only afterwards,
            // so a run ended with the dialog open asks again at the next start.
            co_await dialog->CoShow();
            gameObject().scene().Destroy(dialogObject);
            saveData_->gdprAccepted = true;
            saveData_->Save();
        }
    }

    // Scheduling writes the save record, so it waits until a start that ends in the consent
    // dialog can no longer leave anything behind.
    if (Orbel::NotificationManager* notifications = _notificationManager.Get())
        notifications->Init(*saveData_);
    else
        mf::Log::Warning("Core: no notification manager; no reminders are scheduled");

    // Must precede the wait below, which polls the remote configuration of this same object.
    firebase_->Initialize(false);
    // A valid code from the settings replaces the detector's own; otherwise its own stays in
    // force, and the warning comes only when that is empty too.
    if (Orbel::HiddenCommand* command = _hiddenCommand.Get()) {
        auto* resources = engine().FindModule<mf::Resources>();
        auto code = resources ? resources->LoadSettings<HiddenCommandSettings>(HIDDEN_COMMAND_SETTINGS) : nullptr;
        if (code && code->IsValid())
            command->SetPassword(code->password);
        else if (command->password.empty())
            mf::Log::Warning(std::string("Core: no usable tap code in ") + HIDDEN_COMMAND_SETTINGS +
                             "; the debug menu cannot be opened");
        command->SetOnMatch([this] { OnHiddenCommandEnter(); });
    }

    co_await WaitWithLimit([this] { return firebase_->RemoteConfigInitializing(); },
                           "Core: the remote configuration has not settled after 10 s; "
                           "the game goes on with the default test groups");

    // Sent after the wait so that the groups reflect the settled configuration, or the defaults
    // once the wait has given up.
    firebase_->SetUserProperty(Orbel::TestGroups::UserPropertyPairs(*firebase_));
}

void Core::Update() {
    if (!adManager_) return;
    // The flag makes this happen once, even if the SDK becomes ready long after the boot wait gave
    // up.
    if (!_adStarted && SdkReady()) {
        _adStarted = true;
        adManager_->Start(0);
        adManager_->StartBanner();
    }
    adManager_->Update();
    AbandonStalledShow();
}

// Runs after the ad manager's own update, so it judges the state this frame ended in. The clock
// covers waiting and playing together: with a 60 s limit, a request first seen at 100 s that
// starts playing at 105 s is abandoned in the first frame at 160 s or later.
void Core::AbandonStalledShow() {
    using State = Orbel::AdManager::StateType;
    const State state = adManager_->State();
    const auto code = static_cast<int32_t>(state);
    // A range test on the enumerators' values: the waiting and playing states must stay
    // contiguous, from WaitingInterstitial to PlayingRewarded.
    const bool showing = code >= static_cast<int32_t>(State::WaitingInterstitial) &&
                         code <= static_cast<int32_t>(State::PlayingRewarded);
    const bool waiting = state == State::WaitingInterstitial || state == State::WaitingRewarded;
    const bool wasWaiting = lastAdState_ == static_cast<int32_t>(State::WaitingInterstitial) ||
                            lastAdState_ == static_cast<int32_t>(State::WaitingRewarded);
    const double now = time().unscaledTime;
    // A new request starts the clock; one made by the end of the last show in the same frame
    // shows as a playing state followed by a waiting one.
    if (!showing)
        adShowStartedAt_.reset();
    else if (!adShowStartedAt_ || (waiting && !wasWaiting))
        adShowStartedAt_ = now;
    // Stored before the early return below, since the next frame needs it to tell a new request
    // from one still waiting.
    lastAdState_ = code;
    if (!adShowStartedAt_ || now - *adShowStartedAt_ < adShowLimitSeconds_) return;
    mf::Log::Warning("Core: the ad asked for " + std::to_string(static_cast<int>(now - *adShowStartedAt_)) +
                     " s ago has not ended (" + Orbel::AdManager::StateName(state) + "); it is abandoned");
    // Cleared first, so a show still reported in the next frame gets a whole new limit instead of
    // a warning every frame.
    adShowStartedAt_.reset();
    adManager_->OnTimeout();
}

void Core::SetEnableFpsView(bool enabled) {
    Orbel::FpsView* fps = _fpsView.Get();
    if (!fps) return;
    if (enabled)
        fps->Show();
    else
        fps->Hide();
}

Orbel::DebugMenu* Core::debugMenu() const { return _debugMenu.Get(); }

// The menu is kept after the first match and only shown again later. A failed attempt leaves the
// reference unset, so the next match tries again.
void Core::OnHiddenCommandEnter() {
    if (!_debugMenu) {
        mf::SceneObject* parent = _canvas ? &_canvas->gameObject() : &gameObject();
        mf::SceneObject* menuObject = mf::Instantiate(engine(), DEBUG_MENU_TEMPLATE, parent);
        Orbel::DebugMenu* menu = menuObject ? menuObject->GetComponent<Orbel::DebugMenu>() : nullptr;
        if (!menu) {
            mf::Log::Error(std::string("Core: no debug menu at ") + DEBUG_MENU_TEMPLATE);
            // An object without the menu component is removed, or every further match would leave
            // another one in the scene.
            if (menuObject) gameObject().scene().Destroy(menuObject);
            return;
        }
        _debugMenu = menu;
        menu->Init(*this);
    }
    _debugMenu->Show();
}
