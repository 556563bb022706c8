#pragma once
// Music and sound effects for a scene that carries it: two music (BGM) channels that cross-fade
// or queue one track behind the other, a pool of sound-effect (SE) channels with a rule for
// taking over a busy one, levels in decibels, and a reference-counted cache of clips loaded
// asynchronously from a resource folder that drops the least recently requested clips first.
// Requests never wait for loading: a channel holds its request until its clip arrives.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Component.hpp"

namespace Orbel {

class SoundManager : public mf::Component {
    MF_COMPONENT(SoundManager)
public:
    // Passed as an overlap: start the new BGM once the current one has ended.
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    SoundManager();
    ~SoundManager() override;

    template <class V>
    void Fields(V& v) {
        v("seChannelCount", seChannelCount);
        v("masterVolume", masterVolume);
        v("bgmVolume", bgmVolume);
        v("seVolume", seVolume);
        v("muted", muted);
        v("assetRootPath", assetRootPath);
        v("silenceDb", silenceDb);
        v("clipCacheSize", clipCacheSize);
        v("autoUpdate", autoUpdate);
    }

    // The live manager, or null.
    static SoundManager* Instance() { return instance_; }

    bool Muted() const { return muted; }
    void SetMuted(bool on) { muted = on; }
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float db) { masterVolume = db; }
    float SeVolume() const { return seVolume; }
    void SetSeVolume(float db) { seVolume = db; }
    float BgmVolume() const { return bgmVolume; }
    void SetBgmVolume(float db) { bgmVolume = db; }
    bool BgmPlaying() const;
    bool BgmLooping() const;
    std::optional<std::string> BgmName() const;

    void PlayBgm(const std::string& name, float volume = 0, bool loop = true, float fadeOutDuration = 0.5f,
                 float fadeInDuration = 0, float overlapDuration = 0, bool ignoreSame = true);
    void ReserveBgm(const std::string& name, float volume = 0, bool loop = true, float fadeInDuration = 0,
                    bool ignoreSame = true);
    void StopBgm(float fadeDuration = 0.5f);
    void PlaySe(const std::string& name, float volume = 0, bool loop = false, bool stopSame = true, float pitch = 1,
                float delay = 0);
    void StopSe(const std::string& name, float fadeDuration = 0);
    void StopAllLoopSe();
    void StopAllSe();
    void StopAll(bool immediately = false);
    void ManualUpdate(float deltaTime);
    void UnloadUnused();
    bool IsClipLoading(const std::string& name) const;
    bool IsAnyClipLoading(const std::vector<std::string>& names) const;
    // How many clips the cache holds, and whether it holds one by that name.
    size_t CachedClipCount() const;
    bool IsClipCached(const std::string& name) const;
    void Dispose();

    static float ToDecibel(float value);
    static float FromDecibel(float decibel);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Told a clip's name whenever a channel's source starts it: what is heard, not what was
    // asked for (refused, dropped and failed requests never reach it). For tools and tests.
    std::function<void(const std::string& name)> onStarted;

    int32_t seChannelCount = 4;
    float masterVolume = 0;
    float bgmVolume = 0;
    float seVolume = 0;
    bool muted = false;
    std::string assetRootPath;
    float silenceDb = -80;
    int32_t clipCacheSize = 32;
    bool autoUpdate = true;

private:
    class Clip;
    class ClipManager;
    class Channel;

    void SwitchBgm(const std::optional<std::string>& name, float volume, bool loop, float fadeOutDuration,
                   float fadeInDuration, float overlapDuration, bool ignoreSame);
    Channel* CurrentBgm() const;
    double Now() const;

    std::vector<std::unique_ptr<Channel>> seChannels;
    std::vector<std::unique_ptr<Channel>> bgmChannels;
    int nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> clipManager;
    bool bgmReserved = false;

    static SoundManager* instance_;
};

}  // namespace Orbel
