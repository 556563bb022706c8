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
// is taken every COPY_EVERY race frames and stepped COPY_EVERY times, so it stays close to the race.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "HeadlessGame.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FIRST_LEVEL = 1;
constexpr int LEVELS = 3;
constexpr int COPY_EVERY = 30;
constexpr long long MAX_FRAMES = 60LL * 60 * 10;  // ten minutes of game time at most

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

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
                btVector3(invert(inverseInertia.x()), invert(inverseInertia.y()), invert(inverseInertia.z())));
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

}  // namespace

BENCHMARK_MAIN();
