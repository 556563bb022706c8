/*
 * Connects the debug menu's switches and buttons to the running game and fills in its texts. Init
 * stores the service container and attaches the handlers, so it has to run before a control has
 * any effect. Show then looks up the background and canvas objects that the switches act on and
 * rebuilds the texts. The handlers reach the game by three routes: the container for sound, frame
 * rate and ads, the scene for the camera and the running level, and the engine for the time scale.
 */
#include "diagnostics/DebugMenu.hpp"

#include <optional>

#include "ads/AdManager.hpp"
#include "analytics/SafeText.hpp"
#include "diagnostics/BuildVersion.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "race/RaceOutcomes.hpp"
#include "services/GameSound.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(DebugMenu)

namespace {

// The running level's "LevelManager"; between levels and on the surprise panel there is none,
// and the end-level buttons do nothing.
RaceOutcomes* FindLevelManager(const mf::Scene& scene, const char* button) {
    RaceOutcomes* manager = RaceOutcomes::InScene(scene);
    if (!manager) mf::Log::Warning(std::string("DebugMenu: no level is running; ") + button + " does nothing");
    return manager;
}

// A test group as the menu shows it: the groups are remote texts, so controls and bidi marks are
// shown as escapes and a long one is cut to one readable line; the stored value stays whole.
std::string ShownGroup(const std::string& group) {
    // Escaping comes before the cut because an escape is longer than the character it replaces;
    // the limit then holds for the text as shown.
    return SafeText::Elide(SafeText::Escape(group), DebugMenu::SHOWN_GROUP_CHARACTERS);
}

// An unassigned button is skipped, so a prefab without one of the controls still works.
void Bind(const mf::Ref<mf::Button>& button, std::function<void()> handler) {
    if (mf::Button* b = button.Get()) b->onClick.AddListener(std::move(handler));
}

}  // namespace

// Listeners are added here and none are removed, so this is meant to run once per menu.
void DebugMenu::Init(DebugMenuHost& core) {
    _core = &core;
    if (mf::Toggle* toggle = _fpsToggle.Get()) {
        // The starting state is set without notifying and before the listener is added, so that
        // setting up the menu does not run the handler.
        toggle->SetIsOnWithoutNotify(false);
        toggle->onValueChanged.AddListener([this](bool on) { OnToggleFpsView(on); });
    }
    if (mf::Toggle* toggle = _soundToggle.Get()) {
        GameSound* sound = core.GetComponent<GameSound>();
        // The switch is the inverse of Muted(); without a GameSound it starts as on.
        toggle->SetIsOnWithoutNotify(!sound || !sound->Muted());
        toggle->onValueChanged.AddListener([this](bool on) { OnToggleSound(on); });
    }
    Bind(_mediationDebuggerButton, [this] { OnClickMediationDebugger(); });
    Bind(_bgDebuggerButton, [this] { OnClickBGDebugger(); });
    Bind(_uiDebuggerButton, [this] { OnClickUIDebugger(); });
    Bind(_levelCompleteDebuggerButton, [this] { OnClickLevelCompleteDebugger(); });
    Bind(_loseDebuggerButton, [this] { OnClickLoseDebugger(); });
    Bind(_timeDebuggerButton, [this] { OnClickTimeDebugger(); });
    Bind(_closeButton, [this] { OnClickClose(); });
    Hide();
}

void DebugMenu::Show() {
    if (_visibleRoot) _visibleRoot->SetActive(true);
    mf::Scene& scene = gameObject().scene();
    // An object the menu switched off can no longer be found by name: keep what was found before.
    if (mf::SceneObject* o = scene.Find("BG")) _bgObj = o;
    if (mf::SceneObject* o = scene.Find("Main Canvas")) _mainCanvas = o;
    if (mf::SceneObject* o = scene.Find("KeyResetCanvas")) _KeyCanvas = o;

    const mf::Application& app = application();
    // The version is loaded at each Show; when neither place has it, the line reads "build: " with
    // nothing after it.
    if (mf::Text* t = _versionsText.Get())
        t->text = "app: " + app.version + "\n" + "build: " + BuildVersion::Load(engine()).value_or("") + "\n" +
                  ENGINE_NAME + ": " + app.engineVersion + "\n";
    if (mf::Text* t = _testGroupText.Get()) {
        std::string lines;
        for (int slot = 1; slot <= DebugMenuHost::TEST_GROUP_COUNT; ++slot) {
            // Slots count from 1. A missing group, or a menu without a container, still gets its
            // numbered line, such as "3: ".
            std::optional<std::string> group = _core ? _core->GetTestGroup(slot) : std::nullopt;
            lines += std::to_string(slot) + ": " + ShownGroup(group.value_or("")) + "\n";
        }
        t->text = lines;
    }
    // Fills in the size at once; Update alone could leave it out of date for up to 63 frames.
    RefreshResolution();
}

void DebugMenu::Hide() {
    if (_visibleRoot) _visibleRoot->SetActive(false);
}

// Tests the whole chain of parents, so a root that is active under an inactive parent counts as
// hidden.
bool DebugMenu::IsShown() const { return _visibleRoot && _visibleRoot->activeInHierarchy(); }

void DebugMenu::Update() {
    if (time().frameCount % RESOLUTION_REFRESH_FRAMES == 0) RefreshResolution();
}

void DebugMenu::RefreshResolution() {
    if (mf::Text* t = _resolutionText.Get())
        t->text = std::to_string(application().screenWidth) + " x " + std::to_string(application().screenHeight);
}

void DebugMenu::OnToggleFpsView(bool on) {
    if (_core) _core->SetEnableFpsView(on);
}

void DebugMenu::OnToggleSound(bool on) {
    // The component is looked up at each change, not kept from Init.
    GameSound* sound = _core ? _core->GetComponent<GameSound>() : nullptr;
    if (!sound) {
        mf::Log::Warning("DebugMenu: the service container has no GameSound; the sound switch does nothing");
        return;
    }
    sound->SetMuted(!on);
    mf::Log::Info(on ? "Sound ON" : "Sound OFF");
}

void DebugMenu::OnClickMediationDebugger() {
    // HasServices() has to be asked first, since adManager() is valid only once the services
    // exist.
    if (_core && _core->HasServices()) _core->adManager().ShowMediationDebugger();
    mf::Log::Info("Show MediationDebuger");
}

void DebugMenu::OnClickBGDebugger() {
    mf::Camera* camera = mf::Camera::Main(gameObject().scene());
    // _bg records the switch's position, not the object's state: it flips even when no background
    // or camera was found. The camera changes along with the object, clearing to a solid colour
    // while the background is off.
    if (_bg) {
        if (_bgObj) _bgObj->SetActive(false);
        if (camera) camera->SetClearFlags(mf::CameraClearFlags::SolidColor);
        _bg = false;
        mf::Log::Info("BG OFF");
    } else {
        if (_bgObj) _bgObj->SetActive(true);
        if (camera) camera->SetClearFlags(mf::CameraClearFlags::Skybox);
        _bg = true;
        mf::Log::Info("BG ON");
    }
}

void DebugMenu::OnClickUIDebugger() {
    // The flag starts as true, so the first click hides both canvases.
    _ui = !_ui;
    if (_mainCanvas) _mainCanvas->SetActive(_ui);
    if (_KeyCanvas) _KeyCanvas->SetActive(_ui);
    mf::Log::Info(_ui ? "UI ON" : "UI OFF");
}

void DebugMenu::OnClickTimeDebugger() {
    float& scale = engine().time().timeScale;
    // The exact comparison works because the fast scale is assigned from this same constant. A
    // scale of 3 goes back to 1; other values, such as 0.5, become 3 and are not remembered.
    scale = scale == FAST_TIME_SCALE ? 1.0f : FAST_TIME_SCALE;
}

void DebugMenu::OnClickLevelCompleteDebugger() {
    RaceOutcomes* manager = FindLevelManager(gameObject().scene(), "the level-complete button");
    if (!manager) return;
    manager->ShowLevelComplete();
    DeactivateGoal();
}

void DebugMenu::OnClickLoseDebugger() {
    RaceOutcomes* manager = FindLevelManager(gameObject().scene(), "the lose button");
    if (!manager) return;
    // LevelLose goes before ShowLevelComplete; this call is all that sets the button apart from
    // the level-complete one.
    manager->LevelLose();
    manager->ShowLevelComplete();
    DeactivateGoal();
}

void DebugMenu::DeactivateGoal() {
    // The racers roll on; without the goal they can no longer end the level a second time.
    if (mf::SceneObject* goal = gameObject().scene().Find("Goal")) goal->SetActive(false);
}

void DebugMenu::OnClickClose() { Hide(); }

}  // namespace Orbel
