#include "platform/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.hpp"

namespace mf {

MF_REGISTER_COMPONENT(ParticleSystem)

template <class F>
void ParticleSystem::ForEach(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    ForEachBelow(gameObject(), f);
}

template <class F>
void ParticleSystem::ForEachBelow(SceneObject& object, F& f) {
    // Active or not, depth first; starting, stopping or clearing makes and moves no objects.
    for (const auto& c : object.components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) f(*p);
    for (const auto& child : object.children()) ForEachBelow(*child, f);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p.playing_ = false;
        p.emitting_ = false;
        p.time_ = 0;  // the next Play starts a fresh cycle
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.ages_.clear(); });
}

void ParticleSystem::SetTime(float t) { time_ = std::clamp(t, 0.0f, std::max(duration, 0.0f)); }

void ParticleSystem::PlaySelf() {
    // An effect on an inactive object does not play, as it would not be seen.
    if (!IsActiveAndEnabled() || playing_) return;
    playing_ = emitting_ = true;
    if (time_ >= duration) time_ = 0;
    emitDebt_ = 0;
    ++playCount_;
    Emit(burstCount);
}

int ParticleSystem::PeakParticles() const {
    // A particle lives startLifetime seconds: the ones alive are those born within that span,
    // the bursts of the cycles that start in it and the emission's share of it.
    const double life = std::max(startLifetime, 0.0f);
    const double cycles = looping && duration > 0 ? std::ceil(life / duration) + 1 : 1;
    const double peak = std::max(burstCount, 0) * cycles + std::ceil(std::max(emissionRate, 0.0f) * life) + 1;
    return static_cast<int>(std::clamp(peak, 0.0, static_cast<double>(std::max(maxParticles, 0))));
}

void ParticleSystem::MakeRoom() { ages_.reserve(static_cast<size_t>(PeakParticles())); }

void ParticleSystem::Awake() { MakeRoom(); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    playing_ = emitting_ = false;
    time_ = 0;
    ages_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(ages_.size()) < maxParticles; ++i) ages_.push_back(0);
}

void ParticleSystem::Update() {
    const Time& t = Component::time();
    Advance(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    for (float& age : ages_) age += dt;
    std::erase_if(ages_, [&](float age) { return age >= startLifetime; });
    if (emitting_) {
        float left = dt;
        while (left > 0 && emitting_) {
            float span = duration > 0 ? std::min(left, duration - time_) : left;
            emitDebt_ += emissionRate * span;
            auto whole = static_cast<int>(std::floor(emitDebt_));
            Emit(whole);
            emitDebt_ -= whole;
            time_ += span;
            left -= span;
            if (duration <= 0 || time_ < duration) break;
            if (looping) {
                time_ = 0;
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && ages_.empty()) playing_ = false;
}

}  // namespace mf
