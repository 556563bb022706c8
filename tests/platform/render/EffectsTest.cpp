// Particle systems and trails kept as state.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

// Plays particle systems and trails over stepped time and reads back their state: clock, flags and
// counts, with nothing drawn. Effect builds a stopped system with known settings, so that expected
// counts follow from rate, lifetime and duration. The tests then call Play, Stop or Clear and step
// time to see emission end, particles run out and children follow their parent. The last test does
// the same for a trail's recorded points.
class EffectsTest : public test::EngineFixture {
protected:
    // Returns a system that is active but not yet playing. At 20 particles a second living 0.5
    // seconds, about 10 are alive once emission is steady.
    ParticleSystem* Effect(const std::string& name, float duration, bool looping, SceneObject* parent = nullptr) {
        // Set up inactive, as a template would, so that play-on-awake sees the settings.
        SceneObject* o = scene().CreateObject(name, parent);
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->duration = duration;
        p->looping = looping;
        p->startLifetime = 0.5f;
        p->emissionRate = 20;
        o->SetActive(true);
        return p;
    }
};

TEST_F(EffectsTest, AOneShotEffectStopsAfterItsDurationOnceItsParticlesAreGone) {
    ParticleSystem* splash = Effect("Splash", 1, false);
    EXPECT_FALSE(splash->isPlaying());
    splash->Play();
    EXPECT_TRUE(splash->isPlaying());
    StepSeconds(0.5);
    EXPECT_NEAR(splash->time(), 0.5f, 0.02f);
    // Half a second at 20 a second is about 10 particles, none of them past its lifetime yet.
    EXPECT_GT(splash->particleCount(), 5);
    StepSeconds(0.6);  // past the duration: no more particles, the last ones still alive
    EXPECT_FALSE(splash->isEmitting());
    EXPECT_TRUE(splash->isPlaying());
    // The clock stops at the duration and does not run on to 1.1, while isPlaying holds until the
    // last particle is gone.
    EXPECT_EQ(splash->time(), 1);
    // Now at 1.7 seconds. The last particles came at about 1.0 and lived until about 1.5.
    StepSeconds(0.6);
    EXPECT_FALSE(splash->isPlaying());
    EXPECT_EQ(splash->particleCount(), 0);

    // Played again after it ran out, it starts over (the splash replayed in water).
    splash->Play();
    EXPECT_TRUE(splash->isPlaying());
    EXPECT_EQ(splash->time(), 0);
    EXPECT_EQ(splash->playCount(), 2);
}

TEST_F(EffectsTest, ALoopingEffectKeepsPlayingUntilStoppedAndPlayDoesNotRestartIt) {
    ParticleSystem* fire = Effect("Fire", 1, true);
    fire->burstCount = 3;
    fire->Play();
    // The burst is there as soon as Play returns, before a frame has passed.
    EXPECT_EQ(fire->particleCount(), 3);
    StepSeconds(2.5);
    EXPECT_TRUE(fire->isPlaying());
    EXPECT_NEAR(fire->time(), 0.5f, 0.02f);  // into its third cycle
    fire->Play();                            // already playing: nothing changes
    EXPECT_EQ(fire->playCount(), 1);
    fire->Stop();
    // Unlike a one-shot that runs out, a stopped system is no longer playing at once, even with
    // particles left; IsAlive is what still reports them.
    EXPECT_FALSE(fire->isPlaying());
    EXPECT_TRUE(fire->IsAlive());  // the particles alive run out
    StepSeconds(0.6);
    EXPECT_FALSE(fire->IsAlive());
}

TEST_F(EffectsTest, ClearAndPlayActOnChildrenAndInactiveEffectsDoNotPlay) {
    ParticleSystem* root = Effect("Goal", 1, true);
    // A child object of the root's, which is how Play and Clear on the root reach it.
    ParticleSystem* child = Effect("Sparks", 1, true, &root->gameObject());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    StepSeconds(0.3);
    EXPECT_GT(child->particleCount(), 0);
    root->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    // With false the stop stays with the root, so the child plays on.
    root->Stop(false);
    EXPECT_TRUE(child->isPlaying());

    // Deactivating the object ends its play, and Play on it has no effect while it is inactive.
    child->gameObject().SetActive(false);
    EXPECT_FALSE(child->isPlaying());
    child->Play();
    EXPECT_FALSE(child->isPlaying());
}

TEST_F(EffectsTest, PlayOnAwakeStartsWithItsObjectAndTimeScaleZeroFreezesIt) {
    SceneObject* o = scene().CreateObject("Ambient");
    o->SetActive(false);
    // playOnAwake is left at its default, which is on; adding the component to an inactive object
    // must not start it yet.
    auto* p = o->AddComponent<ParticleSystem>();
    EXPECT_FALSE(p->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    StepSeconds(0.5);
    engine.time().timeScale = 0;
    const float frozen = p->time();
    StepSeconds(1);
    EXPECT_EQ(p->time(), frozen);
    // The time scale is still 0, so the second gained below can come only from unscaled time.
    p->useUnscaledTime = true;
    StepSeconds(1);
    EXPECT_NEAR(p->time(), frozen + 1, 0.02f);
}

// The room a system makes ahead holds every particle its plays keep alive: one-shot and looping
// systems, bursts and emission (the settings of the game's effects among them), and the cap.
TEST_F(EffectsTest, ThePeakOfParticlesBoundsEveryPlay) {
    struct Case {
        float duration;
        bool looping;
        float lifetime;
        float rate;
        int burst;
        // The cap, given to maxParticles.
        int most;
    };
    // In the second case the burst of 20 lives 0.8 seconds, in which 40 a second add about 32
    // more: some 52 at once. The last case would hold about 300 from emission alone, so there the
    // cap of 120 decides.
    const Case cases[] = {
        {0.3f, false, 0.4f, 0, 12, 1000}, {1, false, 0.8f, 40, 20, 1000}, {1.5f, false, 1.2f, 60, 40, 1000},
        {0.5f, true, 1.3f, 30, 4, 1000},  {0.2f, true, 0.5f, 0, 16, 1000}, {1, true, 3, 100, 50, 120},
    };
    for (const Case& c : cases) {
        ParticleSystem* p = Effect("Effect", c.duration, c.looping);
        p->startLifetime = c.lifetime;
        p->emissionRate = c.rate;
        p->burstCount = c.burst;
        p->maxParticles = c.most;
        int seen = 0;
        // The second Play starts a one-shot that has run out over again; on a looping system it
        // changes nothing.
        for (int play = 0; play < 2; ++play) {
            p->Play();
            for (int frame = 0; frame < 300; ++frame) {
                StepFrames(1);
                seen = std::max(seen, p->particleCount());
            }
        }
        EXPECT_GT(seen, 0);
        // The peak is held from both sides: no lower than the highest count seen, no higher than
        // the cap.
        EXPECT_LE(seen, p->PeakParticles()) << "duration " << c.duration << ", lifetime " << c.lifetime;
        EXPECT_LE(p->PeakParticles(), c.most);
    }
}

TEST_F(EffectsTest, ATrailRecordsWhileEmittingAndFadesOut) {
    SceneObject* racer = scene().CreateObject("Player");
    auto* trail = racer->AddComponent<TrailRenderer>();
    trail->emitting = false;
    // How long a recorded point lasts, in seconds.
    trail->time = 0.5f;
    for (int i = 0; i < 10; ++i) {
        racer->transform().Translate({0, 0, 1});
        StepFrames(1);
    }
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;  // switched on at the jump
    for (int i = 0; i < 10; ++i) {
        racer->transform().Translate({0, 0, 1});
        StepFrames(1);
    }
    // Ten moves while emitting give ten points; the ten moves before left none. It is an ASSERT
    // because back() on an empty list is undefined.
    ASSERT_EQ(trail->positionCount(), 10);
    EXPECT_EQ(trail->points().back().position, (Vector3{0, 0, 20}));
    StepFrames(5);  // standing still adds nothing
    EXPECT_EQ(trail->positionCount(), 10);
    trail->emitting = false;
    // Longer than the 0.5 seconds a point lasts, so even the newest one has expired.
    StepSeconds(0.6);
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace mf
