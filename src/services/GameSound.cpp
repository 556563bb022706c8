/*
 * Start applies the stored volume and mute switch to the manager, hooks the interface's button
 * event and only then begins the music, so that the music starts under the saved settings. Later
 * changes go to the manager first and are then saved from what it reports, so the preferences
 * follow its state. Play is static and reaches the manager through its Instance, while the other
 * methods use the _soundManager field.
 */
#include "services/GameSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/KeyBinding.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "services/SoundManager.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(GameSound)

void GameSound::Play(const char* cue, float pitch, bool stopSame) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySe(cue, 0, false, stopSame, pitch);
}

void GameSound::Start() {
    // Leaving here also skips the button hook, so taps make no call at all.
    if (!_soundManager) {
        mf::Log::Warning("GameSound: no SoundManager is set; the game stays silent");
        return;
    }
    if (auto* storage = engine().FindModule<mf::Storage>()) {
        const mf::PlayerPrefs& prefs = storage->prefs();
        float db = prefs.GetFloat(VOLUME_KEY, MAX_VOLUME_DB);
        // A hand-edited or damaged preference must not leave the game deafening or silent for good.
        if (!std::isfinite(db) || db < MIN_VOLUME_DB || db > MAX_VOLUME_DB) {
            mf::Log::Warning("GameSound: stored volume " + std::to_string(db) + " dB is out of range; " +
                             std::to_string(MAX_VOLUME_DB) + " dB is used");
            // A bad value is replaced, not clamped: a stored -50 gives 0 dB, whereas SetVolume
            // would turn -50 into -40. Nothing is written back here.
            db = MAX_VOLUME_DB;
        }
        _soundManager->SetMasterVolume(db);
        _soundManager->SetMuted(prefs.GetInt(MUTED_KEY, 0) != 0);
    }
    // The handler captures nothing, so it holds no pointer to this component.
    if (auto* events = engine().FindModule<mf::EventSystem>())
        events->onButtonPressed = [](mf::Button& button) {
            if (!button.GetComponent<mf::KeyBinding>()) Play(TAP);
        };
    StartMusic();
}

void GameSound::OnDestroy() {
    if (auto* events = engine().FindModule<mf::EventSystem>()) events->onButtonPressed = nullptr;
}

void GameSound::StartMusic() {
    if (SoundManager* sound = _soundManager.Get()) sound->PlayBgm(_music, _musicVolume);
}

bool GameSound::Muted() const { return _soundManager && _soundManager->Muted(); }

void GameSound::SetMuted(bool muted) {
    SoundManager* sound = _soundManager.Get();
    if (!sound) return;
    // The switch is set before the music starts again, because a muted manager refuses new sounds.
    sound->SetMuted(muted);
    if (muted)
        sound->StopAll(true);
    else
        StartMusic();
    SavePreferences();
}

float GameSound::Volume() const { return _soundManager ? _soundManager->MasterVolume() : MAX_VOLUME_DB; }

void GameSound::SetVolume(float db) {
    SoundManager* sound = _soundManager.Get();
    // std::clamp would let NaN through, as every comparison with it is false. Infinities are
    // ignored too, not limited.
    if (!sound || !std::isfinite(db)) return;
    sound->SetMasterVolume(std::clamp(db, MIN_VOLUME_DB, MAX_VOLUME_DB));
    SavePreferences();
}

void GameSound::SavePreferences() {
    auto* storage = engine().FindModule<mf::Storage>();
    if (!storage || !_soundManager) return;
    // Reads the level back from the manager, so a call made only to save the mute switch keeps the
    // current volume.
    storage->prefs().SetFloat(VOLUME_KEY, _soundManager->MasterVolume());
    storage->prefs().SetInt(MUTED_KEY, _soundManager->Muted() ? 1 : 0);
}

}  // namespace Orbel
