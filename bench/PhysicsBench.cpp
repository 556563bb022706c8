// One physics step of a race-sized scene: two letter racers (compounds of boxes) driven down a
// course of 300 static boxes past 40 trigger volumes. The same scene is stepped once through
// the engine's physics layer (Physics::Simulate, with its transform sync, force model, trigger
// tests and contact call-ins) and once as a bare Bullet world built by hand and stepped
// directly, so that the difference is what the layer costs.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/ConstantForce.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/LetterGrid.hpp"

namespace {

using namespace mf;

constexpr float STEP = 0.03f;
constexpr int STEPS_PER_RUN = 300;  // 9 s of race, then the racers go back to the start
constexpr int STATIC_BOXES = 300;
constexpr int TRIGGERS = 40;
const char RACERS[2] = {'A', 'O'};
const Vector3 PUSH{0, -30, 10};
const Vector3 SPIN{20, 0, 0};
const float SLOPE_DEGREES = 5;
const float DRAG = 0.5f, ANGULAR_DRAG = 0.05f, MAX_SPIN = 7;

struct Piece {
    Vector3 position, size;
    Quaternion rotation;
};

// The course: floor tiles down a gentle slope and low walls on both sides; the trigger
// volumes are gems and pools along the racing line.
std::vector<Piece> CourseBoxes() {
    std::vector<Piece> out;
    const Quaternion tilt = Quaternion::Euler(SLOPE_DEGREES, 0, 0);
    const Vector3 along = tilt * Vector3{0, 0, 1}, up = tilt * Vector3{0, 1, 0};
    for (int i = 0; i < 100; ++i) out.push_back({along * (i * 4.0f) - up * 0.5f, {12, 1, 4}, tilt});
    for (int i = 0; i < 100; ++i)
        for (float side : {-6.5f, 6.5f}) out.push_back({along * (i * 4.0f) + Vector3{side, 0, 0}, {1, 2, 4}, tilt});
    return out;  // STATIC_BOXES of them
}

std::vector<Piece> CourseTriggers() {
    std::vector<Piece> out;
    const Quaternion tilt = Quaternion::Euler(SLOPE_DEGREES, 0, 0);
    const Vector3 along = tilt * Vector3{0, 0, 1}, up = tilt * Vector3{0, 1, 0};
    for (int i = 0; i < TRIGGERS; ++i) {
        bool pool = i % 8 == 7;
        out.push_back({along * (6.0f + i * 9) + up * (pool ? 0.5f : 1.0f) + Vector3{i % 2 ? 2.0f : -2.0f, 0, 0},
                       pool ? Vector3{10, 1, 12} : Vector3{1, 1, 1}, tilt});
    }
    return out;
}

Vector3 StartOf(int racer) { return {racer == 0 ? -2.0f : 2.0f, 1.5f, 2}; }

// --- through the engine's layer ------------------------------------------------------------------

struct LayerScene {
    Engine engine{7};
    Physics* physics = nullptr;
    std::vector<SceneObject*> racers;

    LayerScene() {
        physics = &engine.AddModule<Physics>();
        physics->SetGravity({0, -9.81f, 0});
        Scene& scene = engine.scene();
        for (const Piece& p : CourseBoxes()) Add(scene, "Course", p, false);
        for (const Piece& p : CourseTriggers()) Add(scene, "Gem", p, true);
        for (int r = 0; r < 2; ++r) {
            SceneObject* racer = scene.CreateObject("Racer");
            racer->AddComponent<RigidBody>()->SetDrag(DRAG);
            auto* force = racer->AddComponent<ConstantForce>();
            force->SetForce(PUSH);
            force->SetTorque(SPIN);
            SceneObject* skin = scene.CreateObject(std::string(1, RACERS[r]), racer);
            skin->transform().SetLocalEulerAngles({0, 90, 0});
            for (const auto& box : LetterGrid::Boxes(RACERS[r])) {
                SceneObject* cell = scene.CreateObject("Cell", skin);
                cell->transform().SetLocalPosition(box.center);
                cell->AddComponent<BoxCollider>()->SetSize(box.size);
            }
            racers.push_back(racer);
        }
        Reset();
        physics->Simulate(STEP);  // brings everything into the world
    }
    static void Add(Scene& scene, const char* name, const Piece& p, bool trigger) {
        SceneObject* o = scene.CreateObject(name);
        o->transform().SetPositionAndRotation(p.position, p.rotation);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(p.size);
        c->SetIsTrigger(trigger);
    }
    void Reset() {
        for (int r = 0; r < 2; ++r) {
            racers[r]->transform().SetPositionAndRotation(StartOf(r), Quaternion::Identity());
            racers[r]->GetComponent<RigidBody>()->SetVelocity({});
            racers[r]->GetComponent<RigidBody>()->SetAngularVelocity({});
        }
    }
};

void BM_PhysicsLayerStep(benchmark::State& state) {
    LayerScene scene;
    int step = 0;
    double overlaps = 0, touches = 0;
    for (auto _ : state) {
        if (++step % STEPS_PER_RUN == 0) {
            state.PauseTiming();
            scene.Reset();
            state.ResumeTiming();
        }
        scene.physics->Simulate(STEP);
        overlaps += static_cast<double>(scene.physics->TriggerPairCount());
        touches += static_cast<double>(scene.physics->TouchCount());
    }
    // Per step, on average: the racers really do meet the volumes and the course.
    state.counters["triggerPairs"] = overlaps / step;
    state.counters["touches"] = touches / step;
}
BENCHMARK(BM_PhysicsLayerStep)->Unit(benchmark::kMicrosecond);

// --- bare Bullet -------------------------------------------------------------------------------

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> racers;
    std::vector<btTransform> principals;
    bool tuned;

    // `tuned`: the static objects are kept out of the per-step bounding-box update, as the
    // layer does; otherwise Bullet's defaults.
    explicit BareScene(bool tuned) : tuned(tuned) {
        world.setGravity(btVector3(0, 0, 0));  // applied with the forces, as the layer does
        world.setForceUpdateAllAabbs(!tuned);
        for (const Piece& p : CourseBoxes()) AddStatic(p, false);
        for (const Piece& p : CourseTriggers()) AddStatic(p, true);
        for (int r = 0; r < 2; ++r) AddRacer(r);
        Reset();
        world.stepSimulation(STEP, 0, STEP);
    }
    void AddStatic(const Piece& p, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(Bt(p.size * 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(Bt(p.rotation), Bt(p.position)));
        o->setFriction(0.6f);
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (tuned) o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    void AddRacer(int r) {
        btCompoundShape placed;
        std::vector<btScalar> masses;
        const btQuaternion skin(btVector3(0, 1, 0), std::numbers::pi_v<float> / 2);
        for (const auto& box : LetterGrid::Boxes(RACERS[r])) {
            auto cell = std::make_unique<btBoxShape>(Bt(box.size * 0.5f));
            cell->setMargin(std::min(0.04f, 0.5f * std::min({box.size.x, box.size.y, box.size.z}) * 0.5f));
            placed.addChildShape(btTransform(skin, quatRotate(skin, Bt(box.center))), cell.get());
            masses.push_back(box.size.x * box.size.y * box.size.z);
            shapes.push_back(std::move(cell));
        }
        btScalar total = 0;
        for (btScalar m : masses) total += m;
        for (btScalar& m : masses) m /= total;
        btTransform principal;
        btVector3 inertia;
        placed.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        auto compound = std::make_unique<btCompoundShape>();
        for (int i = 0; i < placed.getNumChildShapes(); ++i)
            compound->addChildShape(principal.inverse() * placed.getChildTransform(i), placed.getChildShape(i));
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), inertia);
        info.m_friction = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        racers.push_back(body.get());
        principals.push_back(principal);
        shapes.push_back(std::move(compound));
        objects.push_back(std::move(body));
    }
    void Reset() {
        for (int r = 0; r < 2; ++r) {
            racers[r]->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(StartOf(r))) * principals[r]);
            racers[r]->setLinearVelocity(btVector3(0, 0, 0));
            racers[r]->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    // The same velocity update as the layer's (RigidBody.hpp), written out for two bodies, so
    // that both worlds see the same motion and the same contacts.
    void Step() {
        for (btRigidBody* b : racers) {
            btVector3 v = b->getLinearVelocity() + (Bt(PUSH) + btVector3(0, -9.81f, 0)) * STEP;
            v *= 1 / (1 + DRAG * STEP);
            btVector3 w = b->getAngularVelocity() + b->getInvInertiaTensorWorld() * Bt(SPIN) * STEP;
            w *= 1 / (1 + ANGULAR_DRAG * STEP);
            if (w.length() > MAX_SPIN) w *= MAX_SPIN / w.length();
            b->setLinearVelocity(v);
            b->setAngularVelocity(w);
        }
        world.stepSimulation(STEP, 0, STEP);
    }
};

void BM_BareBulletStep(benchmark::State& state) {
    BareScene scene(state.range(0) != 0);
    int step = 0;
    for (auto _ : state) {
        if (++step % STEPS_PER_RUN == 0) {
            state.PauseTiming();
            scene.Reset();
            state.ResumeTiming();
        }
        scene.Step();
    }
}
BENCHMARK(BM_BareBulletStep)->ArgName("tuned")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
