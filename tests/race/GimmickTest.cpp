// Course gimmicks on their templates: the bouncer's punch, the rotator and the bobbing gem.
#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "race/BounseGimic.hpp"
#include "race/GameObjectSet.hpp"
#include "race/GemObj.hpp"
#include "race/RotateObj.hpp"

namespace race_test {
namespace {

class GimmickTest : public RaceFixture {
protected:
    // A collision whose other side is an object with that tag.
    mf::Collision HitBy(const std::string& tag) {
        // Each call leaves a new object in the scene, and the collision points at that object's
        // collider, so it stays usable after the return. No other field is filled in, as the tests
        // call the bouncer's handler by hand.
        mf::SceneObject* o = scene().CreateObject("Hitter-" + tag);
        o->SetTag(tag);
        mf::Collision c;
        c.collider = o->AddComponent<mf::BoxCollider>();
        return c;
    }
    static float Y(const mf::SceneObject& o) { return o.transform().localScale().y; }
};

TEST_F(GimmickTest, TheBouncerPunchesForTheRacerAndASecondHitStartsAFreshPunch) {
    mf::SceneObject* piece = AddPiece("Prefabs/Course/Bouncer", 0);
    auto* bouncer = piece->GetComponent<BounseGimic>();
    ASSERT_NE(bouncer, nullptr);
    // The bouncer needs its first frame to start; its recorded scale is read before the first hit.
    StepFrames(1);
    const mf::Vector3 rest = bouncer->recordedScale();
    EXPECT_EQ(rest, mf::Vector3(1, 4, 4));

    bouncer->OnCollisionEnter(HitBy("Player"));
    StepFrames(6);  // 0.1 s: past the out half of the punch, on its way back
    EXPECT_GT(Y(*piece), 4.0f);
    // This hit lands while the scale is between rest and peak. A punch that took this in-between
    // scale as its base could end there too, so the scale has to be back at rest with no frame
    // stepped.
    bouncer->OnCollisionEnter(HitBy("Player"));
    EXPECT_EQ(piece->transform().localScale(), rest);  // cut short at once
    // A punch peaks about 0.08 s after the hit, with y going from 4 to 5 and x from 1 to 1.2; by
    // 0.18 s it is over.
    StepSeconds(0.08);
    EXPECT_NEAR(Y(*piece), 5.0f, 0.05f);              // the fresh punch is out at the absolute target
    EXPECT_NEAR(piece->transform().localScale().x, 1.2f, 0.05f);
    StepSeconds(0.1);
    EXPECT_EQ(piece->transform().localScale(), rest);
}

TEST_F(GimmickTest, TheRivalAndOtherBodiesDoNotMakeTheBouncerPunch) {
    mf::SceneObject* piece = AddPiece("Prefabs/Course/Bouncer", 0);
    auto* bouncer = piece->GetComponent<BounseGimic>();
    StepFrames(1);
    bouncer->OnCollisionEnter(HitBy(""));
    bouncer->OnCollisionEnter(HitBy("Ice"));
    // Twelve frames are 0.2 s, longer than a punch lasts. Every frame is checked, because a look
    // at the end alone would find the scale back at rest.
    for (int i = 0; i < 12; ++i) {
        StepFrames(1);
        EXPECT_EQ(piece->transform().localScale(), mf::Vector3(1, 4, 4));
    }
}

TEST_F(GimmickTest, TheBouncerIsHitByTheRacerOnARealCourse) {
    AddLevelManager();
    AddPiece("Prefabs/Course/Slope-40", -6);
    mf::SceneObject* piece = AddPiece("Prefabs/Course/Bouncer", 12, -2.5f, 2);
    AddRacers(0);
    float biggest = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        StepFrames(1);
        // The punch is long over when the four seconds end, so the largest scale is kept. The
        // bound of 4.2 lies between the resting 4 and the peak of 5, as a frame need not fall on
        // the peak.
        biggest = std::max(biggest, Y(*piece));
    }
    EXPECT_GT(biggest, 4.2f);
}

TEST_F(GimmickTest, TheRotatorTurnsAtAConstantRateForEver) {
    mf::SceneObject* piece = AddPiece("Prefabs/Course/Rotator", 0);
    auto* rotator = piece->GetComponent<RotateObj>();
    ASSERT_NE(rotator, nullptr);
    // 360 degrees in 2 s is 180 a second, so 0.5 s gives 90. One frame turns 3 degrees, more than
    // the tolerance of 2.
    rotator->rotate = {0, 0, 360};
    rotator->time = 2;
    StepFrames(1);
    StepSeconds(0.5);
    EXPECT_NEAR(piece->transform().eulerAngles().z, 90, 2);
    StepSeconds(2);  // a whole turn later it is at the same angle again
    EXPECT_NEAR(piece->transform().eulerAngles().z, 90, 2);
}

TEST_F(GimmickTest, TheBobbingGemDriftsToItsTargetAndBack) {
    mf::SceneObject* piece = AddPiece("Prefabs/Course/BobbingGem", 0);
    auto* gem = piece->GetComponentInChildren<GemObj>();
    ASSERT_NE(gem, nullptr);
    const mf::Vector3 start = gem->transform().localPosition();
    StepFrames(1);
    // One leg takes _time. The target is compared as a local height in itself, not as an offset
    // from the start.
    StepSeconds(gem->_time);
    EXPECT_NEAR(gem->transform().localPosition().y, gem->_move.y, 0.05f);
    StepSeconds(gem->_time);
    EXPECT_NEAR(gem->transform().localPosition().y, start.y, 0.05f);
    // Half-way through a third leg the gem must be between both ends; one that stopped after a
    // single round trip would still be at the start.
    StepSeconds(gem->_time / 2);
    float mid = gem->transform().localPosition().y;
    EXPECT_GT(mid, start.y + 0.1f);
    EXPECT_LT(mid, gem->_move.y - 0.1f);
}

TEST_F(GimmickTest, GameObjectSetSwitchesItsOwnObjectOff) {
    mf::SceneObject* o = scene().CreateObject("Switch");
    o->AddComponent<GameObjectSet>()->SetObjectFalse();
    EXPECT_FALSE(o->activeSelf());
}

}  // namespace
}  // namespace race_test
