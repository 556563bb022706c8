// The game's race frame beside the bare physics it drives, on the game's own levels:
//   BM_RaceFrame      one whole headless frame during a race: call-ins, the bot, physics with its
//                     transform sync, forces and contact call-ins, routines, tweens, layout
//   BM_BareWorldStep  one step of a bare Bullet world holding copies of the same level's bodies,
//                     colliders and triggers, copied from the live physics world during the same
//                     races, with their shapes, placements, velocities, masses, materials and
//                     collision groups, stepped as the layer steps (one step of the fixed time
//                     step, no sub-steps); Bullet finds the trigger overlaps in its own step
// Both play the same races (seed 1, the bot, levels 1 to LEVELS). A race frame is one that starts
// and ends with the same level's racers running: the frames that load a level, and level 0, which
// shares its first seconds with the boot's last steps, are played but not measured. The bare copy
// is taken every COPY_EVERY race frames and stepped COPY_EVERY times, so it stays close to the
// race.
//   BM_TriggerOverlap   the layer's test of one trigger volume against one body, and beside it
//   BM_TriggerPairTest  Bullet's pair test, which gives the same answers, on the same placements:
//                       the pairs a race asks most (a rival's ball and a letter's boxes and ball in
//                       a water box and a gem's ball), placed inside, across and outside the
//                       volumes
//   BM_CourseTeardown/N the end of the frame that takes a course of N static boxes and N / 4
//                       volumes out of the world, per collider (flat in N when leaving costs the
//                       same for each collider, whatever the size of the world)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "HeadlessGame.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/TriggerOverlap.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FIRST_LEVEL = 1;
constexpr int LEVELS = 3;
constexpr int COPY_EVERY = 30;
constexpr long long MAX_FRAMES = 60LL * 60 * 10;  // ten minutes of game time at most

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// A plain Bullet world with copies of every object of `live` (shapes shared with it).
class BareWorld {
public:
    BareWorld(const btDiscreteDynamicsWorld& live, btVector3 gravity) {
        world_.setGravity(gravity);
        world_.setForceUpdateAllAabbs(live.getForceUpdateAllAabbs());
        const btCollisionObjectArray& objects = live.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) Copy(*objects[i]);
    }
    ~BareWorld() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    void Step(float step) { world_.stepSimulation(step, 0, step); }
    int ObjectCount() const { return world_.getNumCollisionObjects(); }
    int ManifoldCount() const { return dispatcher_.getNumManifolds(); }

private:
    void Copy(const btCollisionObject& o) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        if (const btRigidBody* b = btRigidBody::upcast(&o)) {
            const btScalar inverse = b->getInvMass();
            const btVector3 inverseInertia = b->getInvInertiaDiagLocal();
            auto invert = [](btScalar v) { return v != 0 ? 1 / v : btScalar(0); };
            btRigidBody::btRigidBodyConstructionInfo info(
                invert(inverse), nullptr, const_cast<btCollisionShape*>(b->getCollisionShape()),
                btVector3(invert(inverseInertia.x()), invert(inverseInertia.y()),
                          invert(inverseInertia.z())));
            info.m_startWorldTransform = b->getWorldTransform();
            info.m_friction = b->getFriction();
            info.m_restitution = b->getRestitution();
            auto copy = std::make_unique<btRigidBody>(info);
            copy->setCollisionFlags(b->getCollisionFlags());
            copy->setLinearVelocity(b->getLinearVelocity());
            copy->setAngularVelocity(b->getAngularVelocity());
            copy->forceActivationState(b->getActivationState());
            world_.addRigidBody(copy.get(), group, mask);
            objects_.push_back(std::move(copy));
            return;
        }
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(const_cast<btCollisionShape*>(o.getCollisionShape()));
        copy->setWorldTransform(o.getWorldTransform());
        copy->setCollisionFlags(o.getCollisionFlags());
        copy->setFriction(o.getFriction());
        copy->setRestitution(o.getRestitution());
        copy->forceActivationState(o.getActivationState());
        world_.addCollisionObject(copy.get(), group, mask);
        objects_.push_back(std::move(copy));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// Plays up to level LEVELS. Before each frame that may be a race frame, `before(game, index)`
// runs; the frame itself is played by `frame(game)`, and `after(index, isRace)` says whether it
// was one. Other frames are played plainly. False when the game stalled.
template <class Before, class Play, class After>
bool PlayRaces(bench::HeadlessGame& game, Before&& before, Play&& frame, After&& after) {
    long long raceFrames = 0;
    for (long long n = 0; n < MAX_FRAMES && game.level() < LEVELS; ++n) {
        if (game.stalled()) return false;
        const int level = game.level();
        if (level < FIRST_LEVEL || !game.Racing()) {
            game.Frame();
            continue;
        }
        before(game, raceFrames);
        frame(game);
        const bool race = game.level() == level && game.Racing();
        after(raceFrames, race);
        if (race) ++raceFrames;
    }
    return game.level() >= LEVELS;
}

void BM_RaceFrame(benchmark::State& state) {
    bench::QuietLog quiet;
    double micros = 0;
    long long frames = 0, steps = 0;
    for (auto _ : state) {
        bench::HeadlessGame game;
        if (!game.ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        long long stepsBefore = 0;
        double frameMicros = 0;
        std::vector<double> each;
        bool played = PlayRaces(
            game, [&](bench::HeadlessGame& g, long long) { stepsBefore = g.physics().stepCount(); },
            [&](bench::HeadlessGame& g) {
                auto start = Clock::now();
                g.Frame();
                frameMicros = Micros(Clock::now() - start);
            },
            [&](long long, bool race) {
                if (!race) return;
                micros += frameMicros;
                each.push_back(frameMicros);
                steps += game.physics().stepCount() - stepsBefore;
                ++frames;
            });
        std::sort(each.begin(), each.end());
        if (!each.empty()) state.counters["median_us"] = each[each.size() / 2];
        if (!played) {
            state.SkipWithError(("the races did not end: " + game.stallText()).c_str());
            return;
        }
        state.SetIterationTime(micros * 1e-6);
    }
    state.counters["us_per_frame"] = micros / static_cast<double>(frames);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(frames);
}
BENCHMARK(BM_RaceFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareWorldStep(benchmark::State& state) {
    bench::QuietLog quiet;
    double micros = 0;
    long long steps = 0;
    double objects = 0, manifolds = 0;
    long long copies = 0;
    for (auto _ : state) {
        bench::HeadlessGame game;
        if (!game.ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        const float step = game.engine().time().fixedDeltaTime;
        const mf::Vector3 g = game.physics().gravity();
        bool played = PlayRaces(
            game,
            [&](bench::HeadlessGame& live, long long index) {
                if (index % COPY_EVERY != 0) return;
                BareWorld bare(live.physics().bulletWorld(), btVector3(g.x, g.y, g.z));
                for (int i = 0; i < COPY_EVERY; ++i) {
                    auto start = Clock::now();
                    bare.Step(step);
                    micros += Micros(Clock::now() - start);
                    ++steps;
                }
                objects += bare.ObjectCount();
                manifolds += bare.ManifoldCount();
                ++copies;
            },
            [](bench::HeadlessGame& live) { live.Frame(); }, [](long long, bool) {});
        if (!played) {
            state.SkipWithError(("the races did not end: " + game.stallText()).c_str());
            return;
        }
        state.SetIterationTime(micros * 1e-6);
    }
    state.counters["us_per_step"] = micros / static_cast<double>(steps);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["objects"] = objects / static_cast<double>(copies);
    state.counters["manifolds"] = manifolds / static_cast<double>(copies);
}
BENCHMARK(BM_BareWorldStep)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Bodies and volumes as a race has them, and placements of the bodies around the volumes.
class OverlapScene {
public:
    OverlapScene() {
        const btVector3 cells[] = {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
        for (const btVector3& c : cells) {
            parts_.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
            parts_.back()->setMargin(0.04f);
            letter_.addChildShape(btTransform(btQuaternion::getIdentity(), c), parts_.back().get());
        }
        parts_.push_back(std::make_unique<btSphereShape>(0.3f));
        letter_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(1, 0.5f, 0)),
                              parts_.back().get());
        ball_.addChildShape(btTransform::getIdentity(), parts_.back().get());
        for (btCollisionObject& v : volumes_)
            v.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        volumes_[0].setCollisionShape(&water_);
        volumes_[1].setCollisionShape(&gem_);
        volumes_[0].setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(40, 0, 12)));
        volumes_[1].setWorldTransform(
            btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(40, 0.5f, 12)));
        std::mt19937 random(5);
        std::normal_distribution<float> normal;
        std::uniform_real_distribution<float> around(-3.5f, 3.5f);
        for (int i = 0; i < 256; ++i) {
            const btQuaternion turn =
                btQuaternion(normal(random), normal(random), normal(random), normal(random))
                    .normalized();
            placements_.emplace_back(
                turn, btVector3(40 + around(random), around(random) * 0.4f, 12 + around(random)));
        }
    }
    std::vector<std::pair<btCollisionObject*, const btCollisionObject*>> Pairs() {
        std::vector<std::pair<btCollisionObject*, const btCollisionObject*>> out;
        for (btRigidBody* body : {&rival_, &racer_})
            for (const btCollisionObject& v : volumes_) out.emplace_back(body, &v);
        return out;
    }
    const std::vector<btTransform>& placements() const { return placements_; }
    btCollisionWorld& world() { return world_; }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    std::vector<std::unique_ptr<btCollisionShape>> parts_;
    btCompoundShape letter_, ball_;
    btRigidBody racer_{1, nullptr, &letter_};
    btRigidBody rival_{1, nullptr, &ball_};
    btBoxShape water_{btVector3(3, 0.5f, 2)};
    btSphereShape gem_{0.6f};
    btCollisionObject volumes_[2];
    std::vector<btTransform> placements_;
};

// Bullet's pair test, counting the points with no gap as the layer does.
struct PairTestHit : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) hit = true;
        return 0;
    }
    bool hit = false;
};

template <class Test>
void TimeOverlapTests(benchmark::State& state, Test test) {
    OverlapScene scene;
    const auto pairs = scene.Pairs();
    long long tests = 0, hits = 0;
    for (auto _ : state) {
        for (const btTransform& place : scene.placements())
            for (const auto& [body, volume] : pairs) {
                body->setWorldTransform(place);
                const bool hit = test(scene.world(), *volume, *body);
                benchmark::DoNotOptimize(hit);
                hits += hit;
                ++tests;
            }
    }
    state.SetItemsProcessed(tests);
    state.counters["s_per_test"] = benchmark::Counter(
        static_cast<double>(tests), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(tests);
}

void BM_TriggerOverlap(benchmark::State& state) {
    TimeOverlapTests(state, [](btCollisionWorld& world, const btCollisionObject& volume,
                               const btCollisionObject& body) {
        return mf::TriggerOverlap::Test(world, volume, body).hit;
    });
}
BENCHMARK(BM_TriggerOverlap);

void BM_TriggerPairTest(benchmark::State& state) {
    TimeOverlapTests(state, [](btCollisionWorld& world, const btCollisionObject& volume,
                               const btCollisionObject& body) {
        PairTestHit result;
        world.contactPairTest(const_cast<btCollisionObject*>(&volume),
                              const_cast<btCollisionObject*>(&body), result);
        return result.hit;
    });
}
BENCHMARK(BM_TriggerPairTest);

void BM_CourseTeardown(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    const int colliders = boxes + boxes / 4;
    for (auto _ : state) {
        mf::Engine engine{1};
        auto& physics = engine.AddModule<mf::Physics>();
        mf::SceneObject* course = engine.scene().CreateObject("Course");
        for (int i = 0; i < colliders; ++i) {
            mf::SceneObject* part = engine.scene().CreateObject("Part", course);
            part->transform().SetLocalPosition({0, 0, 2.0f * static_cast<float>(i)});
            part->AddComponent<mf::BoxCollider>()->SetIsTrigger(i >= boxes);
        }
        physics.Simulate(0.02f);
        engine.scene().Destroy(course);
        const Clock::time_point start = Clock::now();
        engine.scene().FlushDestroyed();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (physics.ColliderCount() != 0) state.SkipWithError("colliders were left in the world");
    }
    state.counters["s_per_collider"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * colliders,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_CourseTeardown)->Arg(400)->Arg(3200)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
