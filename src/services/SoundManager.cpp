/*
 * Plays music on two alternating channels and sound effects on a fixed pool, with clips loaded
 * asynchronously through a cache. A play call picks a channel, fetches the clip from the cache and
 * leaves a request there; the request starts once its delay is over and its clip has loaded.
 * ManualUpdate drives everything: it first takes in finished loads, then advances the channels,
 * then releases a reserved track. Channels count their hold on a clip, and the cache evicts only
 * clips that are not held. Levels are in decibels, so master, group and sound levels are added
 * together.
 */
#include "services/SoundManager.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <list>
#include <unordered_map>

#include "platform/audio/AsyncResourceLoader.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Ref.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(SoundManager)

SoundManager* SoundManager::instance_ = nullptr;

namespace {

constexpr double NEVER = std::numeric_limits<double>::infinity();  // the end of a looping sound

// Keeps `v` between `silence` and `top` without assuming silence <= top, which a base level
// below the silence level would break.
float LimitLevel(float v, float silence, float top) { return std::min(std::max(v, silence), top); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// One cached clip: its load in flight or finished, and how many channels hold it.
class SoundManager::Clip {
public:
    Clip(std::string name, std::shared_ptr<mf::ResourceRequest> request)
        : loadRequest(std::move(request)), Name(std::move(name)) {}

    // Zero until CompleteLoad has taken in the audio, and zero after a failed load.
    float Length() const { return audioClip ? audioClip->length() : 0.0f; }
    // Depends on what CompleteLoad has taken in, not on the request itself: a request that is done
    // still counts as loading until the cache's next Update.
    bool Loading() const { return !audioClip && !Exception; }
    bool Referenced() const { return referenceCount > 0; }

    // Takes the finished load's asset, or the reason there is none; logs a failure. True when
    // the clip stopped loading in this call.
    bool CompleteLoad() {
        if (!Loading() || !loadRequest || !loadRequest->isDone()) return false;
        const auto& asset = loadRequest->asset();
        if (!asset) {
            Exception = mf::Error{"Exception", "can't load asset name=" + Name};
        } else if (auto clip = std::dynamic_pointer_cast<mf::AudioClip>(asset)) {
            audioClip = std::move(clip);
            return true;
        } else {
            Exception = mf::Error{"Exception", "the asset is not AudioClip type=" + std::string(asset->TypeName())};
        }
        mf::Log::Exception(*Exception);
        return true;
    }

    // Raised by PlayRequest and lowered by StopImmediately. The cache keeps a clip while this is
    // above zero.
    int32_t referenceCount = 0;
    std::shared_ptr<mf::ResourceRequest> loadRequest;
    std::string Name;
    std::optional<mf::Error> Exception;
    // The clip's own place in rankedClips, which lets the cache move or erase it without a search.
    // List iterators stay valid when other elements are moved or erased.
    std::list<std::shared_ptr<Clip>>::iterator ListNode;
    std::shared_ptr<mf::AudioClip> audioClip;
};

// ---------------------------------------------------------------------------------------------
// The cache: clips by name, and the same clips from most to least recently requested.
class SoundManager::ClipManager {
public:
    ClipManager(mf::AsyncResourceLoader& loader, const std::string& assetRootPath, int32_t size)
        : cacheSize(size), rootPath(assetRootPath.empty() ? "" : assetRootPath + "/"), loader_(loader) {}

    // Takes no reference: the clip can be evicted by a later Update unless a channel holds it by
    // then. A clip that failed to load stays cached as well, so asking again returns the same
    // failure until it is unloaded.
    std::shared_ptr<Clip> Load(const std::string& name) {
        if (auto it = clips.find(name); it != clips.end()) {
            // Moves the node to the front without copying, so ListNode still points at it.
            rankedClips.splice(rankedClips.begin(), rankedClips, it->second->ListNode);
            return it->second;
        }
        auto clip = std::make_shared<Clip>(name, loader_.LoadAsync(rootPath + name));
        ++loading_;
        rankedClips.push_front(clip);
        clip->ListNode = rankedClips.begin();
        clips.emplace(name, clip);
        return clip;
    }

    void Update() {
        // Clips stop loading only here: with none loading there is nothing to take in (most frames).
        if (loading_ > 0)
            for (const auto& clip : rankedClips)
                if (clip->CompleteLoad()) --loading_;
        // From the least recently requested end; held and loading clips are skipped, so the cache
        // may stay above its size while channels hold its clips.
        for (auto it = rankedClips.end(); it != rankedClips.begin() && static_cast<int64_t>(clips.size()) > cacheSize;) {
            // Unload returns the element after the erased one, so this step always lands on the
            // next older-to-newer candidate. With A, B, C and a size of 1, C goes, then B, and the
            // loop ends with A, the most recent.
            --it;
            const auto& clip = *it;
            if (clip->referenceCount <= 0 && !clip->Loading()) it = Unload(it);
        }
    }

    // Offered by the cache for callers that hold clips by name; the manager itself never calls it.
    void Release(const std::string& name) {
        auto found = clips.find(name);
        if (found == clips.end()) return;
        auto clip = found->second;
        --clip->referenceCount;
        if (clip->referenceCount <= 0 && !clip->Loading()) Unload(clip->ListNode);
    }

    void UnloadUnused() {
        // Unlike Update, this ignores the cache size: every clip that is neither held nor loading
        // goes.
        for (auto it = rankedClips.begin(); it != rankedClips.end();) {
            if ((*it)->referenceCount <= 0 && !(*it)->Loading())
                it = Unload(it);
            else
                ++it;
        }
    }

    void Dispose() {
        // Does not look at reference counts, so the channels have to let go of their clips first,
        // as SoundManager::Dispose makes them do.
        for (const auto& clip : rankedClips) UnloadAsset(*clip);
        rankedClips.clear();
        clips.clear();
        loading_ = 0;
    }

    std::unordered_map<std::string, std::shared_ptr<Clip>> clips;
    std::list<std::shared_ptr<Clip>> rankedClips;
    int32_t cacheSize;
    std::string rootPath;

private:
    std::list<std::shared_ptr<Clip>>::iterator Unload(std::list<std::shared_ptr<Clip>>::iterator it) {
        // The copy keeps the clip alive while it is taken out of both the map and the list; its
        // name is needed for the first and its asset after that.
        auto clip = *it;
        clips.erase(clip->Name);
        UnloadAsset(*clip);
        return rankedClips.erase(it);
    }
    void UnloadAsset(Clip& clip) {
        // A request that is unfinished or gave no asset has nothing to hand back to the loader.
        if (clip.loadRequest && clip.loadRequest->isDone() && clip.loadRequest->asset())
            loader_.UnloadAsset(clip.loadRequest->asset());
    }

    mf::AsyncResourceLoader& loader_;
    int loading_ = 0;  // clips in the cache whose load has not been taken in yet
};

// ---------------------------------------------------------------------------------------------
// One audio source on its own child object, and where its request stands.
class SoundManager::Channel {
public:
    Channel(SoundManager& owner, mf::SceneObject& object)
        : owner_(&owner), object_(&object), source(object.AddComponent<mf::AudioSource>()) {}

    // Includes a request still waiting for its delay, its clip or the end of a pause, so such a
    // channel is not taken for an idle one.
    bool Busy() const { return playRequested || Playing; }
    bool Looping() const { return source && source->loop(); }
    std::optional<std::string> ClipName() const {
        return Clip ? std::optional<std::string>(Clip->Name) : std::nullopt;
    }

    // Only sets the slope, in decibels per second; Update does the fading and stops the sound at
    // silence. From a base level of 0 with silence at -80 and a duration of 2, the slope is -40.
    // It is computed from the base level, so a sound still fading in reaches silence sooner.
    void FadeOut(float duration, float silence) {
        // A zero duration, and a sound whose own level is already at or below silence (where
        // the division would give no fall at all, or none that ends), end at the next update.
        if (duration <= 0 || BaseVolume <= silence)
            fadeSpeed = -std::numeric_limits<float>::infinity();
        else
            fadeSpeed = (silence - BaseVolume) / duration;
    }

    void PlayRequest(std::shared_ptr<SoundManager::Clip> clip, float baseLevel, float modifier, bool loop, float pitch,
                     float requestDelay, float fadeDuration, bool startPaused, float silence, double now) {
        // A clip known to have failed leaves the channel untouched, and whatever it was playing
        // goes on.
        if (clip->Exception) return;
        // Gives back the previous clip before the new one is counted. If both are the same clip
        // its count may touch zero here, which does no harm because eviction happens in the
        // cache's Update.
        StopImmediately();
        BaseVolume = Volume = baseLevel;
        if (source) {
            source->SetLoop(loop);
            source->SetPitch(pitch);
        }
        ++clip->referenceCount;
        Clip = std::move(clip);
        playRequested = true;
        if (fadeDuration == 0) {
            fadeSpeed = 0;
            fadedVolume = baseLevel;
        } else {
            // A fade-in starts at silence and climbs to the base level: from -80 to 0 in 2 seconds
            // is 40 decibels per second.
            fadeSpeed = (baseLevel - silence) / fadeDuration;
            fadedVolume = silence;
        }
        if (source) source->SetVolume(FromDecibel(fadedVolume + modifier));
        delay = requestDelay;
        paused = startPaused;
        // A step of zero lets a sound with no delay and a loaded clip start within this call. It
        // has to come after the delay and the pause flag are set, as both can hold the start back.
        Update(0, modifier, silence);
        EstimatedEndTime = loop ? NEVER : now + Clip->Length();
    }

    void Update(float deltaTime, float modifier, float silence) {
        if (paused) return;
        if (playRequested) {
            // Tests the delay as it was before this step, so the sound starts on the update after
            // the one that used it up. With a delay of 0.1 and steps of 0.06, the first two
            // updates return and the third may start. The delay also runs down while the clip is
            // loading, so the two waits overlap.
            float kept = delay;
            delay -= deltaTime;
            if (kept > 0 || Clip->Loading()) return;
            playRequested = false;
            if (Clip->audioClip && source) {
                source->SetClip(Clip->audioClip);
                source->Play();
                Playing = true;
                if (owner_->onStarted) owner_->onStarted(Clip->Name);
            }
        }
        if (!Playing) return;
        if (fadeSpeed != 0) {
            if (std::isinf(fadeSpeed))
                fadedVolume = fadeSpeed < 0 ? silence : BaseVolume;  // no NaN from infinity times a zero step
            else
                fadedVolume = LimitLevel(fadedVolume + fadeSpeed * deltaTime, silence, BaseVolume);
            // The sign matters: a fade-in also begins at silence and must not be stopped there.
            if (fadedVolume <= silence && fadeSpeed < 0) {
                StopImmediately();
                return;
            }
        }
        if (!source) {
            StopImmediately();
            return;
        }
        if (source->isPlaying()) {
            // The group and master levels are added afresh on each update, so changing them
            // reaches sounds that are already playing.
            float level = fadedVolume + modifier;
            if (level != Volume) {
                Volume = level;
                source->SetVolume(FromDecibel(level));
            }
            // A source is believed to have ended only after its position has once moved from zero.
            // Otherwise one that does not report playing right after Play would be stopped before
            // it was heard.
            if (!actuallyStarted && source->time() != 0) actuallyStarted = true;
        } else if (actuallyStarted) {
            StopImmediately();
        }
    }

    void StopImmediately() {
        if (source) source->Stop();
        // Dropping the pointer together with the count means a second call does not lower the
        // count again.
        if (Clip) {
            --Clip->referenceCount;
            Clip.reset();
        }
        playRequested = false;
        actuallyStarted = false;
        Playing = false;
    }

    // Drops the clip and the child object.
    void Release() {
        StopImmediately();
        // The reference may be empty when the object has already gone, in which case there is
        // nothing left to destroy.
        if (auto* object = object_.Get()) object->scene().Destroy(object);
    }

private:
    SoundManager* owner_;  // owns the channel, so it outlives it
    mf::Ref<mf::SceneObject> object_;

public:
    mf::Ref<mf::AudioSource> source;
    bool Playing = false;
    std::shared_ptr<SoundManager::Clip> Clip;
    float BaseVolume = 0;
    float Volume = 0;
    double EstimatedEndTime = 0;
    bool playRequested = false;
    bool actuallyStarted = false;
    float delay = 0;
    float fadeSpeed = 0;
    float fadedVolume = 0;
    bool paused = false;
};

// ---------------------------------------------------------------------------------------------

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() {
    if (instance_ == this) instance_ = nullptr;
}

// Builds the channels as child objects, then the cache. Until this has run, and again after
// Dispose, there is no cache and play calls do nothing.
void SoundManager::Awake() {
    for (int i = 0; i < 2; ++i) {
        auto* object = engine().scene().CreateObject("BgmChannel" + std::to_string(i), &gameObject());
        bgmChannels.push_back(std::make_unique<Channel>(*this, *object));
    }
    for (int i = 0; i < std::max(0, seChannelCount); ++i) {
        auto* object = engine().scene().CreateObject("SeChannel" + std::to_string(i), &gameObject());
        seChannels.push_back(std::make_unique<Channel>(*this, *object));
    }
    clipManager = std::make_unique<ClipManager>(mf::AsyncResourceLoader::Of(engine()), assetRootPath, clipCacheSize);
    instance_ = this;
}

void SoundManager::Update() {
    if (autoUpdate) ManualUpdate(time().deltaTime);
}

void SoundManager::OnDestroy() {
    Dispose();
    if (instance_ == this) instance_ = nullptr;
}

double SoundManager::Now() const { return time().RealtimeSinceStartup(); }

SoundManager::Channel* SoundManager::CurrentBgm() const {
    // nextBgmChannelIndex names the channel the next switch will use, so the other one is current.
    // While a track is reserved, current means the waiting track, not the one being heard.
    return bgmChannels.size() == 2 ? bgmChannels[1 - nextBgmChannelIndex].get() : nullptr;
}

bool SoundManager::BgmPlaying() const {
    // Looks at both channels, so it stays true while an old track is fading out.
    return std::any_of(bgmChannels.begin(), bgmChannels.end(), [](const auto& c) { return c->Playing; });
}

bool SoundManager::BgmLooping() const {
    const Channel* current = CurrentBgm();
    return current && current->Playing && current->Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
    const Channel* current = CurrentBgm();
    return current ? current->ClipName() : std::nullopt;
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration, float fadeInDuration,
                           float overlapDuration, bool ignoreSame) {
    // Too quiet to be heard means no switch at all: the present track plays on. With a master of
    // -10, music at -5, a volume of -70 and silence at -80, the sum of -85 is refused.
    if (muted || masterVolume + bgmVolume + volume <= silenceDb) return;
    SwitchBgm(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration, ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration, bool ignoreSame) {
    if (muted || masterVolume + bgmVolume + volume <= silenceDb) return;
    PlayBgm(name, volume, loop, 0, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

// A switch to no track: the current one fades out and nothing is requested on the other channel.
void SoundManager::StopBgm(float fadeDuration) { SwitchBgm(std::nullopt, 0, true, fadeDuration, 0, 0, false); }

void SoundManager::SwitchBgm(const std::optional<std::string>& name, float volume, bool loop, float fadeOutDuration,
                             float fadeInDuration, float overlapDuration, bool ignoreSame) {
    if (bgmChannels.size() != 2 || !clipManager) return;  // disposed
    if (ignoreSame && name == BgmName()) return;
    if (bgmReserved && overlapDuration != OverlapDurationUntilEnd) {
        // A reserved track waits, paused, on the current channel while the track that was
        // playing goes on on the other one: a stop or a switch now is meant for what the player
        // hears, so the reservation is dropped and the playing track becomes the current one.
        bgmChannels[1 - nextBgmChannelIndex]->StopImmediately();
        // Example: with next at 0, the reserved track sat on channel 1 and the audible one on 0.
        // After the flip, channel 0 is current and channel 1 is free for the next track.
        nextBgmChannelIndex = 1 - nextBgmChannelIndex;
        bgmReserved = false;
    }
    Channel& current = *bgmChannels[1 - nextBgmChannelIndex];
    Channel& next = *bgmChannels[nextBgmChannelIndex];
    if (overlapDuration == OverlapDurationUntilEnd) {
        bgmReserved = true;
        fadeOutDuration = 0;
        overlapDuration = 0;
    } else {
        bgmReserved = false;
        // The new track's delay is the fade-out time minus the overlap: 2 seconds and 0.5 give
        // 1.5. With nothing to fade out, both become zero and the track need not wait, but a
        // negative overlap is kept, so -1 still gives a second of silence first.
        if (current.Busy()) {
            current.FadeOut(fadeOutDuration, silenceDb);
        } else {
            fadeOutDuration = 0;
            if (overlapDuration > 0) overlapDuration = 0;
        }
    }
    if (name && !name->empty()) {
        // The next channel may still be fading out a track from an earlier switch; PlayRequest
        // cuts that off.
        next.PlayRequest(clipManager->Load(*name), volume, bgmVolume + masterVolume, loop, 1,
                         fadeOutDuration - overlapDuration, fadeInDuration, bgmReserved, silenceDb, Now());
    }
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

// Chooses a channel in this order: one playing the same sound if stopSame is set, the first idle
// one, then the busy one expected to end first, whose sound is cut off.
void SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame, float pitch, float delay) {
    if (muted || masterVolume + seVolume + volume <= silenceDb || !clipManager) return;
    Channel* same = nullptr;
    Channel* idle = nullptr;
    Channel* earliest = nullptr;
    double earliestEnd = NEVER;
    for (auto& channel : seChannels) {
        if (channel->Busy()) {
            if (stopSame && channel->ClipName() == name) {
                channel->StopImmediately();
                same = channel.get();
                break;
            }
            // Looping sounds end at infinity, which is never less than earliestEnd, so they are
            // not taken over. Among ends of 12.0, 10.5 and infinity, the channel with 10.5 is
            // picked.
            if (channel->EstimatedEndTime < earliestEnd) {
                earliestEnd = channel->EstimatedEndTime;
                earliest = channel.get();
            }
        } else if (!idle) {
            idle = channel.get();
        }
    }
    Channel* chosen = same ? same : idle ? idle : earliest;
    if (!chosen) return;  // every channel is busy with a looping sound
    chosen->PlayRequest(clipManager->Load(name), volume, seVolume + masterVolume, loop, pitch, delay, 0, false,
                        silenceDb, Now());
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    // Several channels may play the same name; all of them are faded.
    for (auto& channel : seChannels)
        if (channel->ClipName() == name) channel->FadeOut(fadeDuration, silenceDb);
}

void SoundManager::StopAllLoopSe() {
    for (auto& channel : seChannels)
        if (channel->Looping()) channel->StopImmediately();
}

void SoundManager::StopAllSe() {
    for (auto& channel : seChannels) channel->StopImmediately();
}

void SoundManager::StopAll(bool immediately) {
    // Only the music has a fade of half a second; sound effects are cut at once in both cases.
    StopBgm(immediately ? 0.0f : 0.5f);
    StopAllSe();
}

void SoundManager::ManualUpdate(float deltaTime) {
    if (!clipManager) return;
    // Comes first so that a clip whose load has just finished can start in this same update.
    clipManager->Update();
    for (auto& channel : seChannels) channel->Update(deltaTime, masterVolume + seVolume, silenceDb);
    for (auto& channel : bgmChannels) channel->Update(deltaTime, masterVolume + bgmVolume, silenceDb);
    // After a reservation, the next index points at the channel of the old track. Once that is no
    // longer busy, the waiting track is released; the channels have already been advanced, so it
    // starts on the following update.
    if (bgmReserved && bgmChannels.size() == 2 && !bgmChannels[nextBgmChannelIndex]->Busy()) {
        bgmChannels[1 - nextBgmChannelIndex]->paused = false;
        bgmReserved = false;
    }
}

void SoundManager::UnloadUnused() {
    if (clipManager) clipManager->UnloadUnused();
}

// False for a name that is not cached and for a load that failed, so a caller waiting on it does
// not wait for ever.
bool SoundManager::IsClipLoading(const std::string& name) const {
    if (!clipManager) return false;
    auto it = clipManager->clips.find(name);
    return it != clipManager->clips.end() && it->second->Loading();
}

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
    return std::any_of(names.begin(), names.end(), [this](const std::string& n) { return IsClipLoading(n); });
}

size_t SoundManager::CachedClipCount() const { return clipManager ? clipManager->clips.size() : 0; }

bool SoundManager::IsClipCached(const std::string& name) const {
    return clipManager && clipManager->clips.count(name) != 0;
}

// The order matters: channels give back their clips and stop their sources before the cache
// unloads the assets. A second call finds empty lists and no cache, and does nothing.
void SoundManager::Dispose() {
    for (auto& channel : bgmChannels) channel->Release();
    for (auto& channel : seChannels) channel->Release();
    if (clipManager) clipManager->Dispose();
    bgmChannels.clear();
    seChannels.clear();
    clipManager.reset();
    bgmReserved = false;
}

// A factor of 1 gives 0, 0.1 gives -20. Zero and negative factors have no usable logarithm and get
// the lowest finite level instead.
float SoundManager::ToDecibel(float value) { return value > 0 ? 20.0f * std::log10(value) : -FLT_MAX; }

// The inverse of ToDecibel: -20 gives 0.1, and the lowest finite level comes back as 0.
float SoundManager::FromDecibel(float decibel) { return std::pow(10.0f, decibel / 20.0f); }

}  // namespace Orbel
