// The step model of RigidBody.hpp: forces, gravity and drag, force modes, the manual step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "PhysicsFixture.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Mathf.hpp"

namespace mf::test {

class MotionTest : public PhysicsFixture {};

TEST_F(MotionTest, ABodyOnASlopeUnderAConstantForceGainsSpeedAsExpected) {
    // A frictionless 30 degree slope running down along +z, a box sliding on it, gravity on and
    // a steady push of 2 N along the slope in the box's own axes: a = g sin 30 + F / m.
    physics.SetGravity({0, -9.81f, 0});
    const float angle = 30 * DEG2RAD;
    const Vector3 down{0, -std::sin(angle), std::cos(angle)};
    const Vector3 normal{0, std::cos(angle), std::sin(angle)};
    SceneObject* slope = StaticBox("Slope", {}, {20, 1, 400}, {30, 0, 0});
    slope->GetComponent<BoxCollider>()->SetMaterial({0, 0});

    SceneObject* box = scene().CreateObject("Box");
    box->transform().SetPosition(normal * 1.0f + down * -150.0f);
    box->transform().SetEulerAngles({30, 0, 0});
    box->AddComponent<BoxCollider>()->SetMaterial({0, 0});
    auto* body = box->AddComponent<RigidBody>();
    body->SetMass(2);
    body->SetAngularDrag(0);
    box->AddComponent<ConstantForce>()->SetRelativeForce({0, 0, 4});

    const float expected = 9.81f * std::sin(angle) + 4 / 2.0f;
    Steps(100);  // 2 s
    float along = Vector3::Dot(body->velocity(), down);
    EXPECT_NEAR(along, expected * 2.0f, expected * 2.0f * 0.02f);
    EXPECT_NEAR(Vector3::Dot(body->velocity(), normal), 0, 0.05f);  // stays on the surface
    Steps(50);
    EXPECT_NEAR(Vector3::Dot(body->velocity(), down), expected * 3.0f, expected * 3.0f * 0.02f);
}

TEST_F(MotionTest, DragFollowsItsFormulaOverARunOfSteps) {
    // v <- (v + dt * F / m) / (1 + drag * dt), step after step, in free space.
    struct Case {
        float drag, force, mass, v0, dt;
        int steps;
    };
    const Case cases[] = {
        {0.5f, 0, 1, 10, 0.02f, 100},   // coasting: v0 / (1 + d dt)^n
        {3, 6, 2, 0, 0.03f, 200},      // pushed from rest towards F / (m d)
        {6, 0, 1, 25, 0.03f, 20},      // the strongest water drag
        {0, 1, 4, -2, 0.02f, 50},      // no drag: plain acceleration
    };
    for (const Case& c : cases) {
        SceneObject* o = scene().CreateObject("Coaster");
        auto* body = o->AddComponent<RigidBody>();
        body->SetMass(c.mass);
        body->SetDrag(c.drag);
        body->SetVelocity({c.v0, 0, 0});
        o->AddComponent<ConstantForce>()->SetForce({c.force, 0, 0});
        double v = c.v0;
        for (int i = 0; i < c.steps; ++i) {
            physics.Simulate(c.dt);
            v = (v + c.dt * c.force / c.mass) / (1 + c.drag * c.dt);
            ASSERT_NEAR(body->velocity().x, v, 1e-4 * std::max(1.0, std::fabs(v))) << "drag " << c.drag << " step " << i;
        }
        if (c.force == 0 && c.drag > 0) {
            EXPECT_NEAR(body->velocity().x, c.v0 / std::pow(1 + c.drag * c.dt, c.steps), 1e-4);
        }
        scene().Clear();
    }
}

TEST_F(MotionTest, ForceModesActAtTheNextStepAndOnlyThere) {
    struct Case {
        ForceMode mode;
        Vector3 expected;  // velocity after one step of 0.03 s with mass 2
    };
    const Vector3 push{0, 1500, 1000};
    const Case cases[] = {
        {ForceMode::Force, push * (0.03f / 2)},
        {ForceMode::Acceleration, push * 0.03f},
        {ForceMode::Impulse, push / 2},
        {ForceMode::VelocityChange, push},
    };
    for (const Case& c : cases) {
        SceneObject* o = scene().CreateObject("Jumper");
        auto* body = o->AddComponent<RigidBody>();
        body->SetMass(2);
        body->AddForce(push, c.mode);
        EXPECT_EQ(body->velocity(), Vector3{});  // nothing until the step
        physics.Simulate(0.03f);
        EXPECT_NEAR(body->velocity().y, c.expected.y, 1e-3f) << static_cast<int>(c.mode);
        EXPECT_NEAR(body->velocity().z, c.expected.z, 1e-3f);
        physics.Simulate(0.03f);
        EXPECT_NEAR(body->velocity().y, c.expected.y, 1e-3f) << "acted twice";
        scene().Clear();
    }
}

TEST_F(MotionTest, AConstantForceActsBitForBitAsTheSamePushesAddedByHand) {
    // Each body spins and drifts beside a twin that gets the same pushes from the RigidBody
    // calls before every step: the velocities must stay the very same numbers, zero or not.
    struct Case {
        Vector3 relativeForce, relativeTorque;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-0.0f, 0, -0.0f}, {0, -0.0f, 0}},
        {{0, 0, 4}, {0, 0, 0}},
        {{0, 0, 0}, {0, 1.5f, 0}},
    };
    const Vector3 force{0.25f, -3, 8}, torque{20, 0, 0.5f};
    auto bits = [](Vector3 v) {
        std::array<uint32_t, 3> out;
        std::memcpy(out.data(), &v, sizeof v);
        return out;
    };
    for (const Case& c : cases) {
        RigidBody* bodies[2];
        for (int i = 0; i < 2; ++i) {
            SceneObject* o = scene().CreateObject(i == 0 ? "Pushed" : "Twin");
            o->transform().SetPosition({10.0f * i, 0, 0});
            o->transform().SetEulerAngles({30, 45, 10});
            o->AddComponent<BoxCollider>()->SetSize({1, 0.4f, 2});
            bodies[i] = o->AddComponent<RigidBody>();
            bodies[i]->SetAngularVelocity({1, 2, 0.5f});
        }
        auto* push = bodies[0]->gameObject().AddComponent<ConstantForce>();
        push->SetForce(force);
        push->SetTorque(torque);
        push->SetRelativeForce(c.relativeForce);
        push->SetRelativeTorque(c.relativeTorque);
        for (int step = 0; step < 40; ++step) {
            bodies[1]->AddForce(force);
            bodies[1]->AddRelativeForce(c.relativeForce);
            bodies[1]->AddTorque(torque);
            bodies[1]->AddRelativeTorque(c.relativeTorque);
            physics.Simulate(0.02f);
            ASSERT_EQ(bits(bodies[0]->velocity()), bits(bodies[1]->velocity())) << "step " << step;
            ASSERT_EQ(bits(bodies[0]->angularVelocity()), bits(bodies[1]->angularVelocity())) << "step " << step;
        }
        EXPECT_GT(bodies[0]->velocity().Magnitude(), 1.0f);
        scene().Clear();
    }
}

// Stops dead and takes the jump goal's single push when it reaches a volume.
class Jumper : public Component {
    MF_COMPONENT(Jumper)
public:
    void OnTriggerEnter(Collider&) override {
        auto* body = GetComponent<RigidBody>();
        body->SetVelocity({});
        body->AddForce({0, 1500, 1000}, ForceMode::Acceleration);
        enteredAt = engine().FindModule<Physics>()->stepCount();
    }
    long long enteredAt = -1;
};
MF_REGISTER_COMPONENT(Jumper)

TEST_F(MotionTest, APushAddedInATriggerCallInActsOnceAtTheFollowingStep) {
    Volume("GoalJump", {0, 0, 0}, {4, 4, 1});
    SceneObject* racer = Ball("Racer", {0, 0, -2}, {0, 0, 10});
    auto* jumper = racer->AddComponent<Jumper>();
    auto* body = racer->GetComponent<RigidBody>();
    while (jumper->enteredAt < 0 && physics.stepCount() < 100) physics.Simulate(0.03f);
    ASSERT_GE(jumper->enteredAt, 0);
    EXPECT_EQ(body->velocity(), Vector3{});  // stopped by the call-in, not pushed yet
    physics.Simulate(0.03f);
    EXPECT_NEAR(body->velocity().y, 45, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 30, 1e-3f);
    physics.Simulate(0.03f);
    EXPECT_NEAR(body->velocity().y, 45, 1e-3f);  // gravity is off: no second push
}

TEST_F(MotionTest, TimeScaleZeroMeansNoStepsAndTheRaceResumesAfterwards) {
    physics.SetGravity({0, -9.81f, 0});
    SceneObject* ball = Ball("Ball", {0, 10, 0});
    SceneObject* manager = scene().CreateObject("LevelManager");
    manager->AddComponent<PhysicsStepper>();
    StepSeconds(0.5);
    const long long steps = physics.stepCount();
    EXPECT_EQ(steps, 25);  // one per 0.02 s of game time, each 0.03 s long
    const Vector3 frozen = ball->transform().position();
    EXPECT_LT(frozen.y, 10);

    engine.time().timeScale = 0;
    StepSeconds(2);
    EXPECT_EQ(physics.stepCount(), steps);
    EXPECT_EQ(ball->transform().position(), frozen);

    engine.time().timeScale = 1;
    StepSeconds(0.5);
    EXPECT_GT(physics.stepCount(), steps);
    EXPECT_LT(ball->transform().position().y, frozen.y);
}

TEST_F(MotionTest, KinematicBodiesFollowTheirTransformsAndIgnoreForces) {
    physics.SetGravity({0, -9.81f, 0});
    SceneObject* lift = StaticBox("Lift", {0, 0, 0}, {2, 0.2f, 2});
    auto* body = lift->AddComponent<RigidBody>();
    body->SetIsKinematic(true);
    body->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(lift->transform().position(), Vector3{});
    lift->transform().SetPosition({0, 0, 5});
    Steps(1);
    EXPECT_EQ(lift->transform().position(), (Vector3{0, 0, 5}));

    // Released, it falls from where its transform put it, starting at rest.
    body->SetIsKinematic(false);
    Steps(1);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_LT(lift->transform().position().y, 0);
    EXPECT_NEAR(lift->transform().position().z, 5, 1e-5f);
}

TEST_F(MotionTest, MovingADynamicBodysTransformTeleportsIt) {
    SceneObject* ball = Ball("Ball", {0, 0, 0}, {1, 0, 0});
    Steps(5);
    ball->transform().SetPosition({0, 50, 0});
    Steps(1);
    EXPECT_NEAR(ball->transform().position().y, 50, 1e-5f);
    EXPECT_NEAR(ball->transform().position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(ball->GetComponent<RigidBody>()->velocity().x, 1, 1e-5f);  // keeps its velocity
}

TEST_F(MotionTest, BadValuesAreRefusedWithAReason) {
    LogCapture log;
    SceneObject* o = scene().CreateObject("Weightless");
    auto* body = o->AddComponent<RigidBody>();
    body->SetMass(0);
    EXPECT_TRUE(log.ContainsSubstring("RigidBody on 'Weightless': mass 0 is not positive"));
    EXPECT_GT(body->mass(), 0);
    body->SetDrag(-1);
    EXPECT_EQ(body->drag(), 0);
    const long long before = physics.stepCount();
    physics.Simulate(0);
    physics.Simulate(-0.02f);
    physics.Simulate(std::nanf(""));
    EXPECT_EQ(physics.stepCount(), before);
}

}  // namespace mf::test
