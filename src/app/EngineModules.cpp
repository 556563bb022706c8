#include "app/EngineModules.hpp"

#include "app/AutoPlay.hpp"
#include "app/GameReport.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/audio/AsyncResourceLoader.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/device/Culture.hpp"
#include "platform/device/Haptics.hpp"
#include "platform/device/OnScreenKeyboard.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/input/KeyboardInput.hpp"
#include "platform/input/TappablePaths.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/TextureReadback.hpp"
#include "platform/render/VirtualCamera.hpp"
#include "platform/render/VirtualCameraSelector.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"
#include "platform/sdk/HouseAdSetup.hpp"
#include "platform/sdk/LocalSdkSetup.hpp"
#include "platform/sdk/NotificationSetup.hpp"
#include "platform/sdk/ReviewSetup.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasUpdater.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Screen.hpp"
#include "services/HouseAdLocalization.hpp"
#include "services/LocalizationManager.hpp"
#include "services/VibrationSetup.hpp"

namespace {

using mf::Engine;
using mf::HostOptions;
using Scope = EngineModules::Scope;

// A host that plays an input script (--input) has put its player ahead of all of these, and a
// window host its renderer (the only drawing hook) and the read-back of the picture it drew.
//
// Frame hooks of the rows below, in this order: OnFrameStart (loader, keyboard, layout, event
// system, on-screen keyboard, haptics, bot), OnAfterUpdate (tweens), OnLateFrame (layout,
// cameras), OnFrameEnd (data folder, loader, sound, analytics). Engine.hpp says where each
// hook falls in the frame.
const std::vector<EngineModules::Row> TABLE = {
    // The data folder (--data-dir): save file, preferences; background writes settle at frame end.
    {"Storage", Scope::Game, [](Engine& e, const HostOptions& o) { mf::HostSetup::AddStorage(e, o); }},
    // Templates, textures and data files under the assets root (--assets).
    {"Resources", Scope::Race, [](Engine& e, const HostOptions& o) { e.AddModule<mf::Resources>(o.assetsDir); }},
    // The number culture of the language and region, before any game code parses a number (a step).
    {"Culture", Scope::Game, [](Engine& e, const HostOptions&) { mf::Culture::PutInEffect(e.application()); }},
    // Asset loads; headless they settle each frame, so that a seed fixes the run.
    {"AsyncResourceLoader", Scope::Game,
     [](Engine& e, const HostOptions& o) {
         e.AddModule<mf::AsyncResourceLoader>(e.FindModule<mf::Resources>()->root(), o.headless);
     }},
    // Sound: a device only in a window (a headless run is faster than real time, its sound noise).
    {"AudioSystem", Scope::Game, [](Engine& e, const HostOptions& o) { e.AddModule<mf::AudioSystem>(!o.headless); }},
    // Letter keys of a real keyboard, queued by a window host, pressed at frame start.
    {"KeyboardInput", Scope::Game, [](Engine& e, const HostOptions&) { e.AddModule<mf::KeyboardInput>(); }},
    // Tweens, after Update and routines.
    {"Tweens", Scope::Race, [](Engine& e, const HostOptions&) { e.AddModule<mf::Tweens>(); }},
    // The screen: resolution, safe area, window-to-screen mapping.
    // The game is made for a portrait phone: on a window of any other shape it keeps that shape.
    {"Screen", Scope::Game,
     [](Engine& e, const HostOptions&) {
         e.application().safeAreaAspect =
             mf::Canvas::DEFAULT_REFERENCE_RESOLUTION.x / mf::Canvas::DEFAULT_REFERENCE_RESOLUTION.y;
         e.AddModule<mf::Screen>(e.application());
     }},
    // Canvas layout, before the event system, so hit tests see this frame's layout.
    {"CanvasUpdater", Scope::Game, [](Engine& e, const HostOptions&) { e.AddModule<mf::CanvasUpdater>(e); }},
    // Pointer events through the canvases' hit testing.
    {"EventSystem", Scope::Game, [](Engine& e, const HostOptions&) { e.AddModule<mf::EventSystem>(e); }},
    // The texts of the device's language, before the first label is created; they are bound to
    // this engine and forgotten with it.
    {"LocalizationBinding", Scope::Game,
     [](Engine& e, const HostOptions&) { Orbel::Localization::LocalizationManager::InitFromBuild(e); }},
    // The Android vibrator stand-in: recording, and rumbling a controller in a window.
    {"AndroidVibratorBridge", Scope::Game,
     [](Engine& e, const HostOptions& o) { Orbel::VibrationSetup::AddVibrator(e, !o.headless); }},
    // The on-screen keyboard; SDL text input only in a window.
    {"OnScreenKeyboard", Scope::Game, [](Engine& e, const HostOptions& o) { e.AddModule<mf::OnScreenKeyboard>(!o.headless); }},
    // Ad mediation: the house ad network (--ad-consent, --ad-fill, --ad-duration), drawn with the UI.
    // Its card and banner speak the player's language, from the game's text tables.
    {"AdMediationService", Scope::Game,
     [](Engine& e, const HostOptions& o) {
         auto& ads = mf::HouseAdSetup::AddHouseAds(e, o);
         if (auto* house = dynamic_cast<mf::HouseAdNetwork*>(ads.sdk()))
             house->screen().SetTexts(Orbel::Localization::HouseAdLocalization::Texts());
     }},
    // Install attribution, in the data folder's analytics database.
    {"AttributionService", Scope::Game, [](Engine& e, const HostOptions&) { mf::HouseAdSetup::AddLocalAttribution(e); }},
    // Analytics events (--analytics-deps); the store writes on a thread of its own.
    {"AnalyticsService", Scope::Game, [](Engine& e, const HostOptions& o) { mf::LocalSdkSetup::AddLocalAnalytics(e, o); }},
    // Remote configuration (--remote-config, --remote-config-latency, --offline).
    {"RemoteConfigService", Scope::Game,
     [](Engine& e, const HostOptions& o) { mf::LocalSdkSetup::AddLocalRemoteConfig(e, o); }},
    // Local notifications (--opened-from-notification).
    {"NotificationServiceHost", Scope::Game,
     [](Engine& e, const HostOptions& o) { mf::NotificationSetup::AddLocalNotifications(e, o); }},
    // In-app review (--review-result); its rating card is drawn with the UI.
    {"ReviewService", Scope::Game, [](Engine& e, const HostOptions& o) { mf::ReviewSetup::AddLocalReview(e, o); }},
    // The physics world; the levels step it by hand.
    {"Physics", Scope::Race, [](Engine& e, const HostOptions&) { e.AddModule<mf::Physics>(); }},
    // Picks the live virtual camera after LateUpdate; without it the main camera never follows.
    {"VirtualCameraSelector", Scope::Race, [](Engine& e, const HostOptions&) { e.AddModule<mf::VirtualCameraSelector>(); }},
    // Read-back of the picture (screenshots, texture capture); a window host has put its own.
    {"TextureReadback", Scope::Game, [](Engine& e, const HostOptions&) { mf::TextureReadback::Of(e); }},
    // The race's haptic feedbacks, recorded with their frame; felt on a controller in a window.
    {"Haptics", Scope::Race, [](Engine& e, const HostOptions&) { e.AddModule<mf::Haptics>(e); }},
    // The game's event report (--report FILE).
    {"GameReport", Scope::Game,
     [](Engine& e, const HostOptions& o) {
         if (auto path = o.Value("--report")) e.AddModule<GameReport>(*path);
     }},
    // The list of what a tap can work on the screen (--tappable-paths FRAME).
    {"TappablePaths", Scope::Game, [](Engine& e, const HostOptions& o) { mf::TappablePaths::AddIfAsked(e, o); }},
    // The bot (--autoplay, --autoplay-policy), last, so it sees the engine a player would.
    {"AutoPlay", Scope::Game, [](Engine& e, const HostOptions& o) { AutoPlay::AddIfAsked(e, o); }},
};

}  // namespace

const std::vector<EngineModules::Row>& EngineModules::Table() { return TABLE; }

void EngineModules::Add(Engine& engine, const HostOptions& options, Scope scope) {
    for (const Row& row : TABLE)
        if (scope == Scope::Game || row.scope == Scope::Race) row.add(engine, options);
}

void EngineModules::AddRace(Engine& engine, const std::string& assetsDir) {
    HostOptions options;
    options.headless = true;
    options.assetsDir = assetsDir;
    Add(engine, options, Scope::Race);
}
