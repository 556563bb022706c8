// The gem effect pool: made on start, reused oldest first, hidden on disable, gone on destroy.
#include "hud/CoinGetEffectManager.hpp"

#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.hpp"
#include "support/EngineFixture.hpp"

namespace Hazelcrest::Game {
namespace {

class CoinGetEffectManagerTest : public mf::test::EngineFixture {
protected:
    // Links the template and count first and then runs one frame, in which the manager makes its
    // copies. The pool is ready when this returns.
    CoinGetEffectManager* Make(int count) {
        mf::SceneObject* root = scene().CreateObject("GemEffects");
        // The root stands away from the origin, so a position set relative to it would differ from
        // the world position the tests expect.
        root->transform().SetPosition({0, 0, 100});
        mf::SceneObject* prefab = scene().CreateObject("Sparkle", root);
        prefab->SetActive(false);
        auto* ps = prefab->AddComponent<mf::ParticleSystem>();
        // Nothing plays by itself, so the play counts come from Play alone.
        ps->playOnAwake = false;
        ps->looping = false;
        ps->burstCount = 5;
        ps->duration = 1;
        ps->startLifetime = 1;
        auto* manager = root->AddComponent<CoinGetEffectManager>();
        manager->_effectPrefab = ps;
        manager->_count = count;
        StepFrames(1);
        return manager;
    }
};

TEST_F(CoinGetEffectManagerTest, APoolOfThreePlayedFourTimesRestartsTheFirstAtTheNewPlace) {
    CoinGetEffectManager* pool = Make(3);
    ASSERT_EQ(pool->instances().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        mf::ParticleSystem* e = pool->instances()[i].Get();
        EXPECT_EQ(e->gameObject().name(), "Sparkle_" + std::to_string(i));
        EXPECT_EQ(e->gameObject().parent(), &pool->gameObject());
        EXPECT_FALSE(e->gameObject().activeSelf());
    }
    for (int i = 0; i < 3; ++i) pool->Play({static_cast<float>(i), 0, 0});
    // Six frames are about 0.1 s, well inside the effect's one second, so the first copy is still
    // playing when it is taken again.
    StepFrames(6);
    mf::ParticleSystem* first = pool->instances()[0].Get();
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_GT(first->time(), 0.05f);
    pool->Play({9, 1, 2});
    EXPECT_EQ(first->playCount(), 2);
    EXPECT_EQ(first->time(), 0);
    EXPECT_EQ(first->particleCount(), 5) << "cleared, then the burst of the new start";
    EXPECT_EQ(first->transform().position(), (mf::Vector3{9, 1, 2}));
    // Three plays bring the index round to 0; the fourth uses copy 0 and leaves it at 1.
    EXPECT_EQ(pool->nextIndex(), 1);
}

TEST_F(CoinGetEffectManagerTest, DisablingHidesThePoolAndDestroyingRemovesIt) {
    CoinGetEffectManager* pool = Make(2);
    pool->Play({0, 0, 0});
    pool->Play({1, 0, 0});
    // Held as a Ref because it turns empty when its object is destroyed, which the last check
    // relies on.
    mf::Ref<mf::ParticleSystem> a = pool->instances()[0];
    pool->gameObject().SetActive(false);
    EXPECT_FALSE(a->gameObject().activeSelf());
    pool->gameObject().SetActive(true);
    // The copies are children of the manager's object, and they are gone one frame after the
    // manager is destroyed.
    scene().Destroy(pool);
    StepFrames(1);
    EXPECT_FALSE(a);
}

TEST_F(CoinGetEffectManagerTest, AnEmptyPoolPlaysNothing) {
    CoinGetEffectManager* pool = Make(0);
    EXPECT_TRUE(pool->instances().empty());
    pool->Play({1, 2, 3});
    // With no copies to step through, the index stays where it began.
    EXPECT_EQ(pool->nextIndex(), 0);
    EXPECT_EQ(pool->gameObject().children().size(), 1u);  // only the template
}

}  // namespace
}  // namespace Hazelcrest::Game
