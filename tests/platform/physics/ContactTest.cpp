// Trigger and collision call-ins: when they come, to whom, and what happens when one side of
// a pair leaves the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PhysicsFixture.hpp"
#include "platform/core/Engine.hpp"

namespace mf::test {

using Lines = std::vector<std::string>;

class ContactTest : public PhysicsFixture {
protected:
    static Lines Stays(const std::string& who, int from, int to) {
        Lines out;
        for (int s = from; s <= to; ++s) out.push_back("stay " + who + "@" + std::to_string(s));
        return out;
    }
};

TEST_F(ContactTest, ABodyPassingTwoOverlappingVolumesEntersStaysAndLeavesEach) {
    // The ball (radius 0.5) moves 0.2 per step from z = -5.05: it overlaps A (|z| < 1.5) from
    // step 18 to 32 and B (-0.5 < z < 2.5) from step 23 to 37.
    SceneObject* a = Volume("A", {0, 0, 0}, {2, 2, 2});
    SceneObject* b = Volume("B", {0, 0, 1}, {2, 2, 2});
    SceneObject* ball = Ball("Ball", {0, 0, -5.05f}, {0, 0, 10});
    Steps(45);

    auto* pa = a->GetComponent<ContactProbe>();
    auto* pb = b->GetComponent<ContactProbe>();
    auto* pball = ball->GetComponent<ContactProbe>();
    EXPECT_EQ(pa->Only("enter"), (Lines{"enter Ball@18"}));
    EXPECT_EQ(pa->Only("stay"), Stays("Ball", 18, 32));
    EXPECT_EQ(pa->Only("exit"), (Lines{"exit Ball@33"}));
    EXPECT_EQ(pb->Only("enter"), (Lines{"enter Ball@23"}));
    EXPECT_EQ(pb->Only("exit"), (Lines{"exit Ball@38"}));
    // The body hears the same from its side, with the volume as the other collider; the two
    // volumes never report each other.
    EXPECT_EQ(pball->Only("enter"), (Lines{"enter A@18", "enter B@23"}));
    EXPECT_EQ(pball->Only("exit"), (Lines{"exit A@33", "exit B@38"}));
    EXPECT_EQ(pball->Count("stay"), 15 + 15);
    EXPECT_EQ(pa->heard.size(), 1 + 15 + 1u);
    EXPECT_EQ(physics.TriggerPairCount(), 0u);
}

TEST_F(ContactTest, WithinAStepEntersComeBeforeStaysAndStaysBeforeExits) {
    // Leaving one pool and being in another in the same step: the stay of the pool one is in
    // comes before the exit of the one left, so a drag set by a stay can be undone by the exit
    // for at most one step.
    Volume("Left", {0, 0, 0}, {2, 2, 2});
    Volume("Right", {0, 0, 1.5f}, {2, 2, 2});
    SceneObject* ball = Ball("Ball", {0, 0, 0}, {0, 0, 10});
    Steps(10);
    const Lines& heard = ball->GetComponent<ContactProbe>()->heard;
    auto at = [&](const std::string& line) { return std::find(heard.begin(), heard.end(), line) - heard.begin(); };
    // Step 1: the ball (z 0.2) already overlaps both.
    EXPECT_LT(at("enter Left@1"), at("stay Left@1"));
    EXPECT_LT(at("enter Right@1"), at("stay Left@1"));
    // The ball leaves Left at z >= 1.5 (step 8) while in Right.
    EXPECT_LT(at("stay Right@8"), at("exit Left@8"));
    EXPECT_EQ(at("stay Left@8"), static_cast<long>(heard.size()));  // no stay for the pair that ended
}

TEST_F(ContactTest, CollisionEnterComesOncePerNewContactToBothSides) {
    physics.SetGravity({0, -9.81f, 0});
    SceneObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground->AddComponent<ContactProbe>();
    // The body's collider sits on a child; the contact names the body's object.
    SceneObject* racer = scene().CreateObject("Racer");
    racer->SetTag("Player");
    racer->transform().SetPosition({0, 1, 0});
    racer->AddComponent<RigidBody>();
    racer->AddComponent<ContactProbe>();
    SceneObject* letter = scene().CreateObject("A", racer);
    letter->AddComponent<BoxCollider>();

    Steps(100);
    auto* pg = ground->GetComponent<ContactProbe>();
    auto* pr = racer->GetComponent<ContactProbe>();
    ASSERT_EQ(pg->Count("collide"), 1);
    ASSERT_EQ(pr->Count("collide"), 1);
    const Collision& onGround = pg->collisions[0];
    EXPECT_EQ(onGround.gameObject().tag(), "Player");
    EXPECT_EQ(&onGround.collider->gameObject(), letter);
    EXPECT_EQ(onGround.rigidbody, racer->GetComponent<RigidBody>());
    EXPECT_GT(onGround.relativeVelocity.y, 0);  // the ground meets a body coming down
    ASSERT_FALSE(onGround.contacts.empty());
    EXPECT_NEAR(onGround.contacts[0].normal.y, -1, 1e-3f);  // from the racer towards the ground
    const Collision& onRacer = pr->collisions[0];
    EXPECT_EQ(onRacer.gameObject().name(), "Ground");
    EXPECT_EQ(onRacer.rigidbody, nullptr);
    EXPECT_LT(onRacer.relativeVelocity.y, 0);
    EXPECT_NEAR(racer->transform().position().y, 0.5f, 0.05f);  // resting on the ground

    // Lifted clear and dropped again: a new contact.
    racer->transform().SetPosition({0, 3, 0});
    Steps(100);
    EXPECT_EQ(pg->Count("collide"), 2);
    EXPECT_EQ(pr->Count("collide"), 2);
}

TEST_F(ContactTest, DeactivatingAVolumeEndsItsPairsAtOnceWithAnExitToTheBody) {
    SceneObject* pool = Volume("Pool", {0, 0, 0}, {4, 4, 4});
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    auto* pball = ball->GetComponent<ContactProbe>();
    auto* ppool = pool->GetComponent<ContactProbe>();
    Steps(3);
    pool->SetActive(false);
    EXPECT_EQ(pball->Only("exit"), (Lines{"exit Pool@3"}));  // at once, before any further step
    EXPECT_EQ(ppool->Count("exit"), 0);                       // the side that leaves hears nothing
    Steps(3);
    EXPECT_EQ(pball->Count("stay"), 3);

    pool->SetActive(true);
    Steps(1);
    EXPECT_EQ(pball->Only("enter"), (Lines{"enter Pool@1", "enter Pool@7"}));
}

TEST_F(ContactTest, DestroyingABodyEndsItsPairsAtTheEndOfTheFrame) {
    SceneObject* pool = Volume("Pool", {0, 0, 0}, {4, 4, 4});
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    Steps(2);
    scene().Destroy(ball);
    Steps(1);  // still in the world in this frame
    auto* ppool = pool->GetComponent<ContactProbe>();
    EXPECT_EQ(ppool->Only("stay").back(), "stay Ball@3");
    EXPECT_EQ(ppool->Count("exit"), 0);
    StepFrames(1);  // the end of the frame removes it
    EXPECT_EQ(ppool->Only("exit"), (Lines{"exit Ball@3"}));
    EXPECT_EQ(physics.BodyCount(), 0u);
    Steps(2);
    EXPECT_EQ(ppool->heard.size(), 1 + 3 + 1u);
}

TEST_F(ContactTest, SwappingABodysCollidersInsideAVolumeKeepsThePairAlive) {
    // A letter swap: one child body shape is switched off and another on within a frame.
    SceneObject* pool = Volume("Pool", {0, 0, 0}, {4, 4, 4});
    SceneObject* racer = scene().CreateObject("Racer");
    racer->AddComponent<RigidBody>();
    auto* pracer = racer->AddComponent<ContactProbe>();
    SceneObject* a = scene().CreateObject("A", racer);
    a->AddComponent<BoxCollider>();
    SceneObject* o = scene().CreateObject("O", racer);
    o->AddComponent<SphereCollider>();
    o->SetActive(false);
    Steps(2);
    a->SetActive(false);
    o->SetActive(true);
    Steps(2);
    EXPECT_EQ(pracer->Only("enter"), (Lines{"enter Pool@1"}));
    EXPECT_EQ(pracer->Count("exit"), 0);
    EXPECT_EQ(pracer->Count("stay"), 4);
    auto* ppool = pool->GetComponent<ContactProbe>();
    EXPECT_EQ(ppool->Only("stay").back(), "stay O@4");  // the pair carries on with the new collider

    o->SetActive(false);  // no collider left and none coming: the next step ends the pair
    EXPECT_EQ(pracer->Count("exit"), 0);
    Steps(1);
    EXPECT_EQ(pracer->Only("exit"), (Lines{"exit Pool@5"}));
    EXPECT_EQ(ppool->Only("exit"), (Lines{"exit O@5"}));
}

TEST_F(ContactTest, AVolumeMovedThroughAnyOfItsParentsIsFoundWhereItIsNow) {
    // A volume two levels down a course, 20 units from a ball at rest, is brought onto the ball
    // after some quiet steps, in every way its world placement can change.
    struct Way {
        const char* what;
        float rootZ, pieceZ, volumeZ;  // the volume starts at rootZ + pieceZ + volumeZ = 20
        std::function<void(SceneObject& root, SceneObject& piece, SceneObject& volume)> move;
    };
    using Objects = SceneObject&;
    const Way ways[] = {
        {"its own position", 10, 5, 5,
         [](Objects, Objects, Objects v) { v.transform().SetLocalPosition({0, 0, -15}); }},
        {"its parent's position", 10, 5, 5,
         [](Objects, Objects p, Objects) { p.transform().SetLocalPosition({0, 0, -15}); }},
        {"the root's position", 10, 5, 5,
         [](Objects r, Objects, Objects) { r.transform().SetLocalPosition({0, 0, -10}); }},
        {"the root's turn", 10, 5, 5,
         [](Objects r, Objects, Objects) { r.transform().SetLocalEulerAngles({0, 180, 0}); }},
        {"the root's scale", -10, 15, 15,
         [](Objects r, Objects, Objects) { r.transform().SetLocalScale({1 / 3.0f, 1 / 3.0f, 1 / 3.0f}); }},
        {"a new parent", 10, 5, 5,
         [](Objects r, Objects, Objects v) {
             SceneObject* other = r.scene().CreateObject("Other");
             other->transform().SetPosition({0, 0, -5});
             v.transform().SetParent(&other->transform(), false);
         }},
        {"a trip to another parent and back", 10, 5, 5,
         [](Objects r, Objects p, Objects v) {
             SceneObject* other = r.scene().CreateObject("Other");
             v.transform().SetParent(&other->transform(), false);
             v.transform().SetLocalPosition({0, 0, -15});
             v.transform().SetParent(&p.transform(), false);
         }},
        {"its size", 10, 5, 5,
         [](Objects, Objects, Objects v) { v.GetComponent<BoxCollider>()->SetSize({50, 50, 50}); }},
    };
    for (const Way& way : ways) {
        scene().Clear();
        SceneObject* root = scene().CreateObject("Course");
        root->transform().SetPosition({0, 0, way.rootZ});
        SceneObject* piece = scene().CreateObject("Piece", root);
        piece->transform().SetLocalPosition({0, 0, way.pieceZ});
        SceneObject* volume = scene().CreateObject("Pool", piece);
        volume->transform().SetLocalPosition({0, 0, way.volumeZ});
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({2, 2, 2});
        auto* probe = volume->AddComponent<ContactProbe>();
        StaticBox("Floor", {0, -5, 0}, {1, 1, 1})->transform().SetParent(&piece->transform());
        StaticBox("Elsewhere", {30, 0, 0}, {1, 1, 1});
        Ball("Ball", {0, 0, 0});
        const long long quiet = physics.stepCount() + 5;
        Steps(5);
        EXPECT_TRUE(probe->heard.empty()) << way.what;
        way.move(*root, *piece, *volume);
        Steps(2);
        const std::string at = "@" + std::to_string(quiet + 1);
        EXPECT_EQ(probe->Only("enter"), (Lines{"enter Ball" + at})) << way.what;
        EXPECT_EQ(probe->Count("stay"), 2) << way.what;
    }
}

// Switches off its own object's collider when it hears that it entered a volume.
struct DropColliderOnEnter : Component {
    void OnTriggerEnter(Collider&) override {
        if (auto* c = GetComponent<SphereCollider>()) c->SetEnabled(false);
    }
};

TEST_F(ContactTest, ABodyThatDropsItsLastColliderInAnEnterIsNotNamedInThatStepsStays) {
    SceneObject* pool = Volume("Pool", {0, 0, 0}, {4, 4, 4});
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    ball->AddComponent<DropColliderOnEnter>();
    Steps(2);
    // The volume cannot be told of a stay with no collider to name; the body still hears its
    // side. At the next step nothing of the body overlaps and the pair ends with an exit.
    EXPECT_EQ(pool->GetComponent<ContactProbe>()->heard, (Lines{"enter Ball@1", "exit Ball@2"}));
    EXPECT_EQ(ball->GetComponent<ContactProbe>()->heard, (Lines{"enter Pool@1", "stay Pool@1", "exit Pool@2"}));
}

// Writes its tag into a shared list on every stay it hears; hears no other call-in.
struct StayTag : Component {
    std::vector<std::string>* out = nullptr;
    std::string tag;
    void OnTriggerStay(Collider&) override { out->push_back(tag); }
};
struct Deaf : Component {};

TEST_F(ContactTest, CallInsReachOnlyTheComponentsThatHearThemInTheirOrder) {
    Volume("Pool", {0, 0, 0}, {4, 4, 4});
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    std::vector<std::string> order;
    auto* first = ball->AddComponent<StayTag>();
    auto* deaf = ball->AddComponent<Deaf>();
    auto* second = ball->AddComponent<StayTag>();
    first->out = second->out = &order;
    first->tag = "1";
    second->tag = "2";
    Steps(3);
    EXPECT_EQ(order, (Lines{"1", "2", "1", "2", "1", "2"}));
    EXPECT_EQ(ball->GetComponent<ContactProbe>()->Count("stay"), 3);
    // An empty call-in, once reached, is passed over from then on; the ones a class has stay.
    EXPECT_FALSE(deaf->Hears(Component::HEARS_TRIGGER_ENTER));
    EXPECT_FALSE(deaf->Hears(Component::HEARS_TRIGGER_STAY));
    EXPECT_FALSE(first->Hears(Component::HEARS_TRIGGER_ENTER));
    EXPECT_TRUE(first->Hears(Component::HEARS_TRIGGER_STAY));
    EXPECT_TRUE(deaf->Hears(Component::HEARS_TRIGGER_EXIT));  // not reached yet
    ball->transform().SetPosition({0, 0, 20});
    Steps(1);
    EXPECT_EQ(ball->GetComponent<ContactProbe>()->Only("exit"), (Lines{"exit Pool@4"}));
    EXPECT_FALSE(deaf->Hears(Component::HEARS_TRIGGER_EXIT));
}

TEST_F(ContactTest, KinematicBodiesAreSeenByVolumesAndStaticCollidersAreNot) {
    SceneObject* gate = Volume("Gate", {0, 0, 0}, {2, 2, 2});
    StaticBox("Wall", {0, 0, 0.5f}, {1, 1, 1});  // a static collider overlapping the volume
    SceneObject* rival = scene().CreateObject("Rival");
    rival->transform().SetPosition({0, 0, -5});
    rival->AddComponent<BoxCollider>();
    rival->AddComponent<RigidBody>()->SetIsKinematic(true);
    Steps(1);
    rival->transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(gate->GetComponent<ContactProbe>()->heard, (Lines{"enter Rival@2", "stay Rival@2"}));
}

TEST_F(ContactTest, AVolumeCarriedByABodyMovesWithItAndIgnoresItsOwnBody) {
    SceneObject* racer = Ball("Racer", {0, 0, -10.05f}, {0, 0, 10});
    SceneObject* sensor = scene().CreateObject("Sensor", racer);
    auto* box = sensor->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({3, 3, 3});
    auto* psensor = sensor->AddComponent<ContactProbe>();
    StaticBox("Post", {1.5f, 0, 0}, {1, 1, 1});  // beside the ball's path, within the sensor's reach
    Steps(65);
    // The sensor (half 1.5) meets the post (half 0.5) while |z| < 2: steps 41 to 60.
    EXPECT_EQ(psensor->Only("enter"), (Lines{"enter Post@41"}));
    EXPECT_EQ(psensor->Only("exit"), (Lines{"exit Post@61"}));
    EXPECT_EQ(racer->GetComponent<ContactProbe>()->Count("collide"), 0);
    // The body itself hears its sensor's contacts too (it is the sensor's body's object).
    EXPECT_EQ(racer->GetComponent<ContactProbe>()->Only("enter").size(), 1u);
}

TEST_F(ContactTest, VolumesLeftAfterOthersWentAreStillMetAndCounted) {
    // Volumes leave in an order of their own, one of them before any step saw it, and new ones
    // come after most of the others have gone: those left are all still met, in the order they
    // were made, and nothing that went is looked at again.
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    std::vector<SceneObject*> v;
    for (int i = 0; i < 10; ++i) v.push_back(Volume("V" + std::to_string(i), {0, 0, 0}, {2, 2, 2}));
    Steps(1);
    auto* pball = ball->GetComponent<ContactProbe>();
    EXPECT_EQ(pball->Count("enter"), 10);

    for (int i : {9, 1, 5, 3, 7}) scene().Destroy(v[i]);
    scene().Destroy(Volume("Unseen", {0, 0, 0}, {2, 2, 2}));  // made and gone between two steps
    Volume("W1", {0, 0, 0}, {2, 2, 2});
    StepFrames(1);
    for (int i : {6, 0, 4, 2}) v[i]->SetActive(false);
    Volume("W2", {0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(physics.ColliderCount(), 4u);  // the ball, V8, W1 and W2
    Steps(1);

    EXPECT_EQ(pball->Only("exit"),
              (Lines{"exit V9@1", "exit V1@1", "exit V5@1", "exit V3@1", "exit V7@1", "exit V6@1", "exit V0@1",
                     "exit V4@1", "exit V2@1"}));
    Lines entered = pball->Only("enter");
    EXPECT_EQ(Lines(entered.begin() + 10, entered.end()), (Lines{"enter W1@2", "enter W2@2"}));
    EXPECT_EQ(pball->Only("stay").back(), "stay W2@2");
    EXPECT_EQ(pball->Count("stay"), 10 + 3);
    EXPECT_EQ(physics.TriggerPairCount(), 3u);
}

}  // namespace mf::test
