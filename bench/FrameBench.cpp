// The cost of one engine frame: 1,000 objects that each carry an every-frame component, with
// and without 100 routines that wait a frame at a time.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.hpp"

namespace {

struct Spinner : mf::Component {
    float angle = 0;
    void Update() override { angle += 90.0f * time().deltaTime; }
};

mf::Routine Pulse(mf::Component* owner, long long* counter) {
    for (;;) {
        ++*counter;
        co_await mf::NextFrame();
        (void)owner;
    }
}

void Populate(mf::Engine& engine, int objects, int routines, long long* counter) {
    for (int i = 0; i < objects; ++i) {
        mf::SceneObject* o = engine.scene().CreateObject("o" + std::to_string(i));
        auto* s = o->AddComponent<Spinner>();
        if (i < routines) s->StartRoutine(Pulse(s, counter));
    }
    engine.Frame(1.0 / 60.0);  // every Start runs before timing
}

void BM_Frame(benchmark::State& state) {
    mf::Engine engine(1);
    long long pulses = 0;
    Populate(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), &pulses);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["routines"] = static_cast<double>(state.range(1));
    benchmark::DoNotOptimize(pulses);
}
BENCHMARK(BM_Frame)->Args({1000, 0})->Args({1000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
