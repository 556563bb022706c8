#pragma once
// A particle effect, kept as state: whether it plays and emits, its time within the current
// cycle and the ages of the particles alive. Play starts a cycle (from time 0 unless it is
// already playing); after `duration` seconds a looping system starts the next cycle and any
// other stops emitting, and stops playing once its last particle has died. Stop ends the
// emission at once (isPlaying turns false) and lets the particles alive run out; Clear removes
// them. Play, Stop and Clear act on the child systems too unless told otherwise. Time is game
// time, or unscaled time with useUnscaledTime. With playOnAwake the system plays whenever its
// object becomes active; deactivating it stops and clears it.
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Color.hpp"

namespace mf {

class ParticleSystem : public Component {
    MF_COMPONENT(ParticleSystem)
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float emissionRate = 10;  // particles per second while emitting
    int burstCount = 0;       // particles at the start of every cycle
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    // How a particle looks as it ages: its colour (with alpha) from birth to death, and its size
    // at birth in world units (it shrinks to a fifth of that).
    Color startColor{1.0f, 0.92f, 0.45f, 1.0f};
    Color endColor{1.0f, 0.52f, 0.45f, 0.0f};
    float startSize = 0.29f;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && ages_.empty(); }
    // True while it plays or particles are alive.
    bool IsAlive() const { return playing_ || !ages_.empty(); }
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    void SetTime(float t);
    // The most particles its cycles keep alive at once, within maxParticles.
    int PeakParticles() const;
    // Makes room for PeakParticles, so that plays allocate nothing. Done on its first
    // activation; a pool of inactive effects can ask for it sooner.
    void MakeRoom();
    // How many times Play started it, for tests and diagnostics.
    int playCount() const { return playCount_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("startLifetime", startLifetime);
        v("emissionRate", emissionRate);
        v("burstCount", burstCount);
        v("maxParticles", maxParticles);
        v("useUnscaledTime", useUnscaledTime);
        v("startColor", startColor);
        v("endColor", endColor);
        v("startSize", startSize);
    }

private:
    template <class F>
    void ForEach(bool withChildren, F f);
    template <class F>
    static void ForEachBelow(SceneObject& object, F& f);
    void PlaySelf();
    void Emit(int count);
    void Advance(float dt);

    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitDebt_ = 0;  // fractions of a particle owed by the emission rate
    std::vector<float> ages_;
    int playCount_ = 0;
};

}  // namespace mf
