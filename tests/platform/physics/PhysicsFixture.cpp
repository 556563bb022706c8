/*
 * Builds the bodies and volumes that the physics tests place in a scene, filters the contact notes
 * a probe has gathered, and steps the physics world from the engine's fixed update.
 */
#include "PhysicsFixture.hpp"

#include "platform/core/Engine.hpp"

namespace mf::test {

MF_REGISTER_COMPONENT(ContactProbe)
MF_REGISTER_COMPONENT(PhysicsStepper)

std::vector<std::string> ContactProbe::Only(const std::string& kind) const {
    std::vector<std::string> out;
    // The space added to the kind makes it match as a whole first word, so "enter" finds "enter
    // Ball@18" but "ent" finds nothing.
    for (const auto& h : heard)
        if (h.starts_with(kind + " ")) out.push_back(h);
    return out;
}

long long ContactProbe::Step() const { return engine().FindModule<Physics>()->stepCount(); }

void PhysicsStepper::FixedUpdate() {
    // With a fixed step of 0.02 s and the default speed of 1.5, each call simulates 0.03 s.
    engine().FindModule<Physics>()->Simulate(time().fixedDeltaTime * speed);
}

SceneObject* PhysicsFixture::StaticBox(const std::string& name, Vector3 position, Vector3 size, Vector3 euler) {
    SceneObject* o = scene().CreateObject(name);
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    // No RigidBody is added here; a test wanting a moving box adds its own.
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

SceneObject* PhysicsFixture::Volume(const std::string& name, Vector3 position, Vector3 size) {
    SceneObject* o = StaticBox(name, position, size);
    o->GetComponent<BoxCollider>()->SetIsTrigger(true);
    o->AddComponent<ContactProbe>();
    return o;
}

SceneObject* PhysicsFixture::Ball(const std::string& name, Vector3 position, Vector3 velocity) {
    SceneObject* o = scene().CreateObject(name);
    o->transform().SetPosition(position);
    o->AddComponent<SphereCollider>();
    auto* body = o->AddComponent<RigidBody>();
    body->SetAngularDrag(0);
    body->SetVelocity(velocity);
    o->AddComponent<ContactProbe>();
    return o;
}

}  // namespace mf::test
