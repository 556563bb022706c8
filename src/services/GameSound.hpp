#pragma once
// The game's sound: starts the music, keeps the player's volume and mute switch in the
// preferences, plays the tap sound for every button of the interface (the letter keys have the
// swap sound instead), and gives the rest of the game one call to play an effect by its cue. It
// sits beside the SoundManager in the service container; with no manager (a test scene, a
// level played on its own) every call is silent.
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

namespace Orbel {

class SoundManager;

class GameSound : public mf::Component {
    MF_COMPONENT(GameSound)
public:
    // The clips under the manager's folder (assets/Audio; its README says when each plays).
    static constexpr const char* SWAP = "Swap";
    static constexpr const char* WATER_IN = "WaterIn";
    static constexpr const char* WATER_OUT = "WaterOut";
    static constexpr const char* GEM = "Gem";
    static constexpr const char* GOAL = "Goal";
    static constexpr const char* WON = "Won";
    static constexpr const char* LOST = "Lost";
    static constexpr const char* REWARD = "Reward";
    static constexpr const char* TAP = "Tap";

    // Preference keys: the master level in dB, and 1 while the player has muted the game.
    static constexpr const char* VOLUME_KEY = "SoundVolume";
    static constexpr const char* MUTED_KEY = "SoundMuted";
    static constexpr float MIN_VOLUME_DB = -40;
    static constexpr float MAX_VOLUME_DB = 0;

    mf::Ref<SoundManager> _soundManager;
    std::string _music = "Music";
    float _musicVolume = -6;  // dB: under the effects, which carry the game's news

    template <class V>
    void Fields(V& v) {
        v("_soundManager", _soundManager);
        v("_music", _music);
        v("_musicVolume", _musicVolume);
    }

    // Plays the effect `cue` on the live manager; nothing without one. `stopSame` false lets
    // quick repeats (a cup's payout) ring over each other instead of restarting.
    static void Play(const char* cue, float pitch = 1, bool stopSame = true);

    bool Muted() const;
    // Muting stops what plays at once and refuses new sounds; unmuting starts the music again.
    // Both are kept in the preferences.
    void SetMuted(bool muted);
    float Volume() const;
    // The master level in dB, limited to MIN_VOLUME_DB..MAX_VOLUME_DB and kept in the preferences.
    void SetVolume(float db);

    void Start() override;
    void OnDestroy() override;

private:
    void StartMusic();
    void SavePreferences();
};

}  // namespace Orbel
