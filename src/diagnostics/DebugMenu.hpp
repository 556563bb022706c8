#pragma once
// The hidden debug menu for testers ("Prefabs/DebugMenu"), made under the service container's
// canvas the first time the tap code matches and only shown and hidden afterwards. It shows the
// application, build and engine versions, the six remote test groups and the screen resolution,
// and has switches for the frame-rate label, the ad SDK's mediation debugger, the background,
// the play-screen interface, the sound and a triple time scale, and buttons that end the running level as
// won or as lost. Its switches keep their state while it is hidden; it never resets them.
#include <string>

#include "diagnostics/DebugMenuHost.hpp"
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class Button;
class Text;
class Toggle;
}  // namespace mf

namespace Orbel {

class DebugMenu : public mf::Component {
    MF_COMPONENT(DebugMenu)
public:
    static constexpr const char* ENGINE_NAME = "Marrow Fen Engine";
    static constexpr int RESOLUTION_REFRESH_FRAMES = 64;
    // Longer test groups are cut for display.
    static constexpr size_t SHOWN_GROUP_CHARACTERS = 48;
    static constexpr float FAST_TIME_SCALE = 3;

    mf::Ref<mf::SceneObject> _visibleRoot;
    mf::Ref<mf::Text> _versionsText;
    mf::Ref<mf::Text> _resolutionText;
    mf::Ref<mf::Text> _testGroupText;
    mf::Ref<mf::Toggle> _fpsToggle;
    mf::Ref<mf::Toggle> _soundToggle;  // on while the game makes sound; the player's choice is kept
    mf::Ref<mf::Button> _mediationDebuggerButton;
    mf::Ref<mf::Button> _bgDebuggerButton;
    mf::Ref<mf::Button> _uiDebuggerButton;
    mf::Ref<mf::Button> _levelCompleteDebuggerButton;
    mf::Ref<mf::Button> _loseDebuggerButton;
    mf::Ref<mf::Button> _timeDebuggerButton;
    mf::Ref<mf::Button> _closeButton;

    template <class V>
    void Fields(V& v) {
        v("_visibleRoot", _visibleRoot);
        v("_versionsText", _versionsText);
        v("_resolutionText", _resolutionText);
        v("_testGroupText", _testGroupText);
        v("_fpsToggle", _fpsToggle);
        v("_soundToggle", _soundToggle);
        v("_mediationDebuggerButton", _mediationDebuggerButton);
        v("_bgDebuggerButton", _bgDebuggerButton);
        v("_uiDebuggerButton", _uiDebuggerButton);
        v("_levelCompleteDebuggerButton", _levelCompleteDebuggerButton);
        v("_loseDebuggerButton", _loseDebuggerButton);
        v("_timeDebuggerButton", _timeDebuggerButton);
        v("_closeButton", _closeButton);
    }

    // Binds the menu to the container and its controls to the handlers; leaves it hidden with
    // the frame-rate switch off (the label is hidden at boot).
    void Init(DebugMenuHost& core);
    void Show();
    void Hide();
    bool IsShown() const;
    void Update() override;

    void OnToggleFpsView(bool on);
    void OnToggleSound(bool on);
    void OnClickMediationDebugger();
    void OnClickBGDebugger();
    void OnClickUIDebugger();
    void OnClickTimeDebugger();
    void OnClickLevelCompleteDebugger();
    void OnClickLoseDebugger();
    void OnClickClose();

    bool bg() const { return _bg; }
    bool ui() const { return _ui; }
    mf::SceneObject* bgObj() const { return _bgObj.Get(); }

private:
    void RefreshResolution();
    void DeactivateGoal();

    bool _bg = true;
    bool _ui = true;
    mf::Ref<mf::SceneObject> _mainCanvas;
    mf::Ref<mf::SceneObject> _KeyCanvas;
    mf::Ref<mf::SceneObject> _bgObj;
    mf::Ref<DebugMenuHost> _core;  // the service container
};

}  // namespace Orbel
