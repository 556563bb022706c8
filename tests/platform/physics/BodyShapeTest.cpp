// Compound bodies, their mass properties, template data, and bit-identical runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PhysicsFixture.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Mathf.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/render/LetterGrid.hpp"
#include "support/TempDir.hpp"

namespace mf::test {

namespace {

// A racer-like body: the letter's boxes on a child object, as a skin puts them.
SceneObject* LetterBody(Scene& scene, char letter, Vector3 at) {
    SceneObject* racer = scene.CreateObject(std::string("Racer-") + letter);
    racer->transform().SetPosition(at);
    auto* body = racer->AddComponent<RigidBody>();
    body->SetMass(1);
    SceneObject* skin = scene.CreateObject(std::string(1, letter), racer);
    skin->transform().SetLocalEulerAngles({0, 90, 0});  // the letter's plane across the course
    for (const auto& box : LetterGrid::Boxes(letter)) {
        SceneObject* cell = scene.CreateObject("Cell", skin);
        cell->transform().SetLocalPosition(box.center);
        cell->AddComponent<BoxCollider>()->SetSize(box.size);
    }
    return racer;
}

std::vector<SceneObject*> Cells(SceneObject* racer) {
    std::vector<SceneObject*> out;
    for (const auto& c : racer->children().front()->children()) out.push_back(c.get());
    return out;
}

}  // namespace

class BodyShapeTest : public PhysicsFixture {};

TEST_F(BodyShapeTest, ALetterOfBoxesRollsDownASlopeAsOneBody) {
    physics.SetGravity({0, -9.81f, 0});
    const float angle = 15 * DEG2RAD;
    const Vector3 normal{0, std::cos(angle), std::sin(angle)};
    const Vector3 down{0, -std::sin(angle), std::cos(angle)};
    StaticBox("Slope", normal * -0.5f, {30, 1, 300}, {15, 0, 0});  // its surface through the origin
    SceneObject* racer = LetterBody(scene(), 'O', down * -100.0f + normal * 1.4f);
    racer->AddComponent<ConstantForce>()->SetTorque({5, 0, 0});
    EXPECT_EQ(physics.BodyCount(), 1u);
    const Vector3 start = racer->transform().position();
    Quaternion last = racer->transform().rotation();
    float turned = 0;

    // Every cube's centre stays at least half a cube above the slope's surface: the whole
    // compound collides, not just one box of it.
    float lowest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        physics.Simulate(0.02f);
        turned += Quaternion::Angle(last, racer->transform().rotation());
        last = racer->transform().rotation();
        for (SceneObject* cell : Cells(racer)) {
            Vector3 p = cell->transform().position();
            float height = Vector3::Dot(p, normal);
            lowest = std::min(lowest, height);
        }
    }
    EXPECT_GT(lowest, LetterGrid::CELL * 0.5f - 0.05f);
    EXPECT_GT(racer->transform().position().z, start.z + 5);  // rolled down the course
    EXPECT_LT(racer->transform().position().y, start.y);
    EXPECT_GT(turned, 360);  // and turned over more than once
    EXPECT_EQ(physics.BodyCount(), 1u);
    EXPECT_EQ(physics.ColliderCount(), LetterGrid::Boxes('O').size() + 1);
}

TEST_F(BodyShapeTest, MassPropertiesComeFromTheCompound) {
    // A bar of five unit cubes from x = 0 to x = 5: centre of mass at x = 2.5, and spinning it
    // about its length is thirteen times easier than about an axis across it.
    SceneObject* bar = scene().CreateObject("Bar");
    auto* body = bar->AddComponent<RigidBody>();
    body->SetMass(5);
    body->SetAngularDrag(0);
    body->SetMaxAngularVelocity(1000);
    for (int i = 0; i < 5; ++i) {
        SceneObject* cube = scene().CreateObject("Cube", bar);
        cube->transform().SetLocalPosition({i + 0.5f, 0, 0});
        cube->AddComponent<BoxCollider>();
    }
    physics.Simulate(0.02f);
    EXPECT_NEAR(body->worldCenterOfMass().x, 2.5f, 1e-4f);
    EXPECT_NEAR(bar->transform().position().x, 0, 1e-5f);  // the object keeps its own origin

    body->AddTorque({1, 0, 0}, ForceMode::Impulse);
    physics.Simulate(0.02f);
    const float alongLength = body->angularVelocity().x;
    body->SetAngularVelocity({});
    body->AddTorque({0, 1, 0}, ForceMode::Impulse);
    physics.Simulate(0.02f);
    const float across = body->angularVelocity().y;
    EXPECT_NEAR(alongLength / across, 13, 0.13f);  // I = m (1 + 1) / 12 against m (25 + 1) / 12
    EXPECT_NEAR(alongLength, 1 / (5.0f * 2 / 12), 1e-3f);
}

TEST_F(BodyShapeTest, ScalingABodysPartsRebuildsItsShape) {
    // The jump goal grows the racer's body parent to 8 times its size.
    physics.SetGravity({0, -9.81f, 0});
    StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
    SceneObject* racer = scene().CreateObject("Racer");
    racer->transform().SetPosition({0, 0.5f, 0});
    racer->AddComponent<RigidBody>();
    SceneObject* parent = scene().CreateObject("AlphabetParent", racer);
    scene().CreateObject("A", parent)->AddComponent<BoxCollider>();
    Steps(50);
    EXPECT_NEAR(racer->transform().position().y, 0.5f, 0.05f);
    parent->transform().SetLocalScale({8, 8, 8});
    Steps(100);
    EXPECT_NEAR(racer->transform().position().y, 4, 0.1f);  // pushed up to rest on its new size
}

TEST_F(BodyShapeTest, TemplatesCarryBodiesCollidersAndForces) {
    TempDir dir;
    engine.AddModule<Resources>(dir.str());
    WriteFile(dir / "Prefabs/Racer.json", R"({
      "name": "Player", "tag": "Player", "components": [
        {"type": "RigidBody", "fields": {"mass": 2, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": true}},
        {"type": "ConstantForce", "enabled": false, "fields": {"force": [0, -30, 7], "torque": [40, 0, 0]}},
        {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.4, "height": 2, "direction": "Z",
                                               "material": {"friction": 0.1, "bounciness": 0.3}}}],
      "children": [
        {"name": "Pool", "tag": "PoolWater", "components": [
          {"type": "BoxCollider", "fields": {"center": [0, 0, 0], "size": [4, 1, 4], "isTrigger": true}}]},
        {"name": "Gem", "components": [{"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": true}}]}]})");
    SceneObject* racer = Instantiate(engine, "Prefabs/Racer");
    ASSERT_NE(racer, nullptr);
    auto* body = racer->GetComponent<RigidBody>();
    EXPECT_EQ(body->mass(), 2);
    EXPECT_EQ(body->drag(), 0.5f);
    EXPECT_EQ(body->angularDrag(), 1);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    auto* force = racer->GetComponent<ConstantForce>();
    EXPECT_FALSE(force->enabled());
    EXPECT_EQ(force->force(), (Vector3{0, -30, 7}));
    auto* capsule = racer->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction(), CapsuleDirection::Z);
    EXPECT_EQ(capsule->material().bounciness, 0.3f);
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    auto* pool = racer->transform().Find("Pool")->gameObject().GetComponent<BoxCollider>();
    EXPECT_TRUE(pool->isTrigger());
    EXPECT_EQ(pool->size(), (Vector3{4, 1, 4}));
    EXPECT_EQ(pool->attachedRigidbody(), body);

    // A clone is a body of its own.
    SceneObject* copy = Instantiate(*racer);
    physics.Simulate(0.02f);
    EXPECT_EQ(physics.BodyCount(), 2u);
    EXPECT_EQ(copy->GetComponent<RigidBody>()->drag(), 0.5f);

    LogCapture log;
    WriteFile(dir / "Prefabs/Bad.json",
              R"({"name": "Bad", "components": [{"type": "CapsuleCollider", "fields": {"direction": "W"}}]})");
    EXPECT_EQ(Instantiate(engine, "Prefabs/Bad"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("unknown value \"W\"; expected one of X, Y, Z"));
}

namespace {

struct RunRecord {
    std::vector<float> numbers;  // positions, rotations and velocities, step by step
    std::vector<std::string> heard;
};

// A little course: a letter racer driven down a slope past gems and a pool, a kinematic
// barrier moving across, and a bouncy post, stepped by a level manager for five seconds.
RunRecord RaceOnce() {
    Engine engine(99);
    engine.time().realClock = [&] { return engine.time().unscaledTime; };
    Physics& physics = engine.AddModule<Physics>();
    physics.SetGravity({0, -9.81f, 0});
    Scene& scene = engine.scene();
    auto box = [&](const char* name, Vector3 at, Vector3 size, Vector3 euler, bool trigger) {
        SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles(euler);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        c->SetMaterial({0.4f, 0.2f});
        o->AddComponent<ContactProbe>();
        return o;
    };
    box("Slope", {0, -0.5f, 0}, {20, 1, 400}, {10, 0, 0}, false);
    for (int i = 0; i < 8; ++i) box("Gem", {0, 1 - i * 0.7f, 5.0f + i * 4}, {1, 1, 1}, {}, true);
    box("Pool", {0, -3, 25}, {10, 4, 10}, {10, 0, 0}, true);
    SceneObject* post = box("Post", {2, -2, 15}, {1, 3, 1}, {}, false);
    post->GetComponent<BoxCollider>()->SetMaterial({0.1f, 0.9f});
    SceneObject* barrier = box("Barrier", {-6, 0, 30}, {1, 2, 1}, {}, false);
    barrier->AddComponent<RigidBody>()->SetIsKinematic(true);

    SceneObject* racer = LetterBody(scene, 'K', {0, 2, -5});
    auto* force = racer->AddComponent<ConstantForce>();
    force->SetForce({0, -5, 10});
    force->SetTorque({8, 0.5f, 0});
    racer->AddComponent<ContactProbe>();
    scene.CreateObject("LevelManager")->AddComponent<PhysicsStepper>();

    RunRecord record;
    for (int frame = 0; frame < 300; ++frame) {
        barrier->transform().SetPosition({-6 + frame * 0.04f, 0, 30});
        engine.Frame(1.0 / 60);
        Vector3 p = racer->transform().position();
        Quaternion q = racer->transform().rotation();
        Vector3 v = racer->GetComponent<RigidBody>()->velocity();
        Vector3 w = racer->GetComponent<RigidBody>()->angularVelocity();
        record.numbers.insert(record.numbers.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
    }
    for (const char* name : {"Racer-K", "Pool", "Post", "Slope"})
        for (const auto& line : scene.Find(name)->GetComponent<ContactProbe>()->heard)
            record.heard.push_back(std::string(name) + ": " + line);
    return record;
}

}  // namespace

TEST(DeterminismTest, TwoIdenticalRunsEndBitIdentical) {
    RunRecord first = RaceOnce();
    RunRecord second = RaceOnce();
    ASSERT_EQ(first.numbers.size(), second.numbers.size());
    EXPECT_EQ(std::memcmp(first.numbers.data(), second.numbers.data(), first.numbers.size() * sizeof(float)), 0);
    EXPECT_EQ(first.heard, second.heard);
    // The run is not a still one: the racer travelled and met the course.
    EXPECT_GT(first.numbers[first.numbers.size() - 13 + 2], 20);
    EXPECT_GT(first.heard.size(), 20u);
}

}  // namespace mf::test

namespace mf::test {

TEST_F(BodyShapeTest, AColliderMovedUnderABodyJoinsItsCompound) {
    SceneObject* crate = StaticBox("Crate", {4, 0, 0}, {1, 1, 1});
    SceneObject* cart = Ball("Cart", {0, 0, 0});
    auto* body = cart->GetComponent<RigidBody>();
    Steps(1);
    EXPECT_NEAR(body->worldCenterOfMass().x, 0, 1e-5f);
    crate->transform().SetParent(&cart->transform());
    Steps(2);
    // The ball (volume 0.52) and the crate (volume 1) now share the body's mass.
    EXPECT_NEAR(body->worldCenterOfMass().x, 4 * 1 / (1 + 4.0f / 3 * PI * 0.125f), 1e-3f);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), body);

    crate->transform().SetParent(nullptr);  // and leaves it again
    Steps(2);
    EXPECT_NEAR(body->worldCenterOfMass().x, 0, 1e-4f);
}

TEST_F(BodyShapeTest, APartMovedBeforeItsBodyIsMovedIsFoundWhereItIsNow) {
    // The part and then its body are written between two steps, and later the part alone after
    // the world wrote the body back: each time the compound follows.
    SceneObject* cart = Ball("Cart", {0, 0, 0});
    auto* body = cart->GetComponent<RigidBody>();
    SceneObject* crate = scene().CreateObject("Crate", cart);
    crate->transform().SetLocalPosition({4, 0, 0});
    crate->AddComponent<BoxCollider>();
    const float share = 1 / (1 + 4.0f / 3 * PI * 0.125f);  // the crate's part of the mass
    Steps(3);
    EXPECT_NEAR(body->worldCenterOfMass().x, 4 * share, 1e-3f);

    crate->transform().SetLocalPosition({-4, 0, 0});
    cart->transform().SetPosition({0, 0, 10});
    Steps(1);
    EXPECT_NEAR(body->worldCenterOfMass().x, -4 * share, 1e-3f);
    EXPECT_NEAR(body->worldCenterOfMass().z, 10, 1e-3f);

    Steps(2);  // written back by the world twice, the part unmoved: still where it was put
    EXPECT_NEAR(body->worldCenterOfMass().x, -4 * share, 1e-3f);
    crate->transform().SetLocalPosition({0, 4, 0});
    Steps(1);
    EXPECT_NEAR(body->worldCenterOfMass().x, 0, 1e-3f);
    EXPECT_NEAR(body->worldCenterOfMass().y, 4 * share, 1e-3f);
}

}  // namespace mf::test
