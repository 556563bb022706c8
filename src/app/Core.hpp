#pragma once
// The service container, one per run, made from "Prefabs/Core" as a child of the GameManager.
// It owns the save record, the file writer, the analytics and remote-configuration front and
// the ad state machine for the whole run; everybody else reaches them through it. Its
// initialisation routine brings the services up in order (save record, writer, analytics, ads,
// consent dialog, remote configuration, test groups); independently of that, its every-frame
// step starts advertising in the first frame in which the ad SDK is ready and pumps the ad
// state machine.
//
// Each of the two boot waits (ad SDK ready, remote configuration settled) gives up after
// BOOT_WAIT_LIMIT_SECONDS of real time with a warning, so that a run without a working SDK is
// played without ads or with the default test groups instead of never leaving the boot.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "diagnostics/DebugMenuHost.hpp"
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

namespace mf {
class Canvas;
}
namespace Orbel {
class AdManager;
class DebugMenu;
class FileWriter;
class FirebaseWrapper;
class FpsView;
class HiddenCommand;
class NotificationManager;
class SaveData;
}  // namespace Orbel

class GdprDialog;

class Core : public Orbel::DebugMenuHost {
    MF_COMPONENT(Core)
public:
    static constexpr double BOOT_WAIT_LIMIT_SECONDS = 10.0;
    static constexpr const char* GDPR_DIALOG_TEMPLATE = "Prefabs/GdprDialog";
    static constexpr const char* DEBUG_MENU_TEMPLATE = "Prefabs/DebugMenu";
    // The tap code of the hidden command, kept as a setting rather than in the template.
    static constexpr const char* HIDDEN_COMMAND_SETTINGS = "Settings/HiddenCommand";
    // How long a shown ad may go without ending before it is abandoned (AdShowLimitSettings).
    static constexpr const char* AD_SHOW_LIMIT_SETTINGS = "Settings/AdShowLimit";

    Core();
    ~Core() override;

    // The tap-code detector that opens the debug menu; its callback is set during CoInit.
    mf::Ref<Orbel::HiddenCommand> _hiddenCommand;
    // The canvas of the container's template: the consent dialog and the debug menu go under it.
    mf::Ref<mf::Canvas> _canvas;
    // The frame-rate label, hidden at the start of CoInit and switched by the debug menu.
    mf::Ref<Orbel::FpsView> _fpsView;
    // The evening reminders; given the save record once the player has been asked for consent.
    mf::Ref<Orbel::NotificationManager> _notificationManager;

    template <class V>
    void Fields(V& v) {
        v("_hiddenCommand", _hiddenCommand);
        v("_canvas", _canvas);
        v("_fpsView", _fpsView);
        v("_notificationManager", _notificationManager);
    }

    // Valid once the first step of CoInit has run (it runs inside the call that starts it).
    Orbel::FileWriter& fileWriter() const { return *fileWriter_; }
    Orbel::FirebaseWrapper& firebase() const { return *firebase_; }
    Orbel::AdManager& adManager() const override { return *adManager_; }
    Orbel::SaveData& saveData() const { return *saveData_; }
    bool HasServices() const override { return saveData_ != nullptr; }

    mf::Routine CoInit();
    // The remote string under "TestGroup" + slot number; absent when the key is absent.
    std::optional<std::string> GetTestGroup(int indexFrom1) const override;

    void Update() override;

    // Shows or hides the frame-rate label (the debug menu's switch).
    void SetEnableFpsView(bool enabled) override;
    // The hidden command matched: makes the debug menu the first time, and shows it.
    void OnHiddenCommandEnter();
    Orbel::DebugMenu* debugMenu() const;

    bool adStarted() const { return _adStarted; }
    // The consent dialog on screen, if any (for input scripts and tests).
    GdprDialog* gdprDialog() const;

private:
    // Waits a frame at a time while `pending` holds, at most BOOT_WAIT_LIMIT_SECONDS of real
    // time; on giving up logs `warning` and returns.
    mf::Routine WaitWithLimit(std::function<bool()> pending, std::string warning);
    bool SdkReady() const;
    // Abandons, through the ad manager's OnTimeout, a show that has not ended within the limit.
    void AbandonStalledShow();

    std::unique_ptr<Orbel::SaveData> saveData_;
    std::unique_ptr<Orbel::FileWriter> fileWriter_;
    std::unique_ptr<Orbel::FirebaseWrapper> firebase_;
    std::unique_ptr<Orbel::AdManager> adManager_;
    bool _adStarted = false;
    float adShowLimitSeconds_ = 60.0f;
    std::optional<double> adShowStartedAt_;  // unscaled time of the request in flight
    int32_t lastAdState_ = 0;
    mf::Ref<GdprDialog> gdprDialog_;
    mf::Ref<Orbel::DebugMenu> _debugMenu;
};
