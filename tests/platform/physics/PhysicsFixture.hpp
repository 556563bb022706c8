#pragma once
// A headless engine with a physics world, builders for the usual pieces and a component that
// writes down every contact call-in it hears, with the physics step it came in.
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/ConstantForce.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {

class ContactProbe : public Component {
    MF_COMPONENT(ContactProbe)
public:
    std::vector<std::string> heard;  // "enter Ball@18"
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        heard.push_back("collide " + c.gameObject().name() + "@" + std::to_string(Step()));
    }
    // Only the kinds given, in order ("enter", "exit", ...).
    std::vector<std::string> Only(const std::string& kind) const;
    int Count(const std::string& kind) const { return static_cast<int>(Only(kind).size()); }

private:
    long long Step() const;
    void Note(const char* what, Collider& other) {
        heard.push_back(std::string(what) + " " + other.gameObject().name() + "@" + std::to_string(Step()));
    }
};

// Calls Physics::Simulate from every physics step, as the game's level manager does.
class PhysicsStepper : public Component {
    MF_COMPONENT(PhysicsStepper)
public:
    float speed = 1.5f;
    void FixedUpdate() override;
};

class PhysicsFixture : public EngineFixture {
protected:
    PhysicsFixture() : physics(engine.AddModule<Physics>()) { physics.SetGravity({0, 0, 0}); }

    SceneObject* StaticBox(const std::string& name, Vector3 position, Vector3 size, Vector3 euler = {});
    SceneObject* Volume(const std::string& name, Vector3 position, Vector3 size);
    // A ball of radius 0.5 with a body of mass 1 and no drag.
    SceneObject* Ball(const std::string& name, Vector3 position, Vector3 velocity = {});
    void Steps(int n, float step = 0.02f) {
        for (int i = 0; i < n; ++i) physics.Simulate(step);
    }

    Physics& physics;
};

}  // namespace mf::test
