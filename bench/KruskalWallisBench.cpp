// One KruskalWallisTest::CalcH beside the same integrals evaluated directly with NumPy's
// vectorised trapezoid rule (bench/kruskal_wallis_numpy.py, run with Debian's python3-numpy).
// Case 0 is three groups of five with rank sums 15, 40, 65 (H = 12.5; one 10-million-step
// integral, Gamma(1) is exact); case 1 is four groups of four with rank sums 10, 26, 42, 58
// (H = 14.12; the 10-million-step integral and the 1-million-step Gamma(0.5)).
// The NumPy rows report the script's median of five evaluations, without the interpreter's
// start-up. MARROWFEN_PYTHON names the interpreter (default /usr/bin/python3); the script runs
// with OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE removed from its environment, so NumPy picks its
// own kernels for this machine. Everything on the C++ side runs on the calling thread.
// BM_CalcH also reports how far its Percent is from the same integrals summed by a plain loop
// through the caller-function rule (Integrate); BM_PlainLoop times that loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "util/KruskalWallisTest.hpp"

namespace {

struct Case {
    std::vector<double> rankSums;
    std::vector<int64_t> counts;
};

const Case CASES[] = {
    {{15, 40, 65}, {5, 5, 5}},
    {{10, 26, 42, 58}, {4, 4, 4, 4}},
};

// Percent from the same integrals as CalcH's, each point through the caller-function rule.
double PlainPercent(const Case& c, double H) {
    using KW = Orbel::KruskalWallisTest;
    const double a = static_cast<double>(c.counts.size() - 1) * 0.5;
    auto integrand = [a](double t) { return std::pow(t, a - 1) * std::exp(-t); };
    const double lower = KW::Integrate(integrand, KW::INCOMPLETE_GAMMA_FROM, H * 0.5, KW::INCOMPLETE_GAMMA_STEPS);
    double gamma = 1;  // Gamma(1)
    if (a == 1.5) {    // Gamma(1.5) = 0.5 Gamma(0.5), Gamma(0.5) integrated as CalcH does
        gamma = 0.5 * KW::Integrate([](double t) { return std::pow(t, -0.5) * std::exp(-t); }, KW::GAMMA_FROM,
                                    KW::GAMMA_TO, KW::GAMMA_STEPS);
    }
    return std::clamp(lower / gamma * 100.0, 0.0, 100.0);
}

void BM_CalcH(benchmark::State& state) {
    const Case& c = CASES[state.range(0)];
    mf::Engine engine(1);
    auto* test = engine.scene().CreateObject("Stats")->AddComponent<Orbel::KruskalWallisTest>();
    test->rankSums = c.rankSums;
    test->counts = c.counts;
    for (auto _ : state) {
        test->CalcH();
        benchmark::DoNotOptimize(test->Percent);
    }
    state.counters["H"] = test->H;
    state.counters["Percent"] = test->Percent;
    state.counters["Percent_minus_plain"] = test->Percent - PlainPercent(c, test->H);
}
BENCHMARK(BM_CalcH)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PlainLoop(benchmark::State& state) {
    const Case& c = CASES[state.range(0)];
    mf::Engine engine(1);
    auto* test = engine.scene().CreateObject("Stats")->AddComponent<Orbel::KruskalWallisTest>();
    test->rankSums = c.rankSums;
    test->counts = c.counts;
    test->CalcH();
    double percent = 0;
    for (auto _ : state) benchmark::DoNotOptimize(percent = PlainPercent(c, test->H));
    state.counters["Percent"] = percent;
}
BENCHMARK(BM_PlainLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

std::string Python() {
    if (const char* p = std::getenv("MARROWFEN_PYTHON"); p && *p) return p;
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::string Join(const auto& values) {
    std::string s;
    for (auto v : values) s += " " + std::to_string(v);
    return s;
}

void BM_NumPyTrapezoid(benchmark::State& state) {
    const Case& c = CASES[state.range(0)];
    const std::string command = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE " + Python() + " " MARROWFEN_SOURCE_DIR "/bench/kruskal_wallis_numpy.py --repeat 5" +
                                " --rank-sums" + Join(c.rankSums) + " --counts" + Join(c.counts) + " 2>&1";
    for (auto _ : state) {
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buf[512];
            while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
            if (pclose(pipe) != 0) output = "failed: " + output;
        }
        auto result = nlohmann::json::parse(output, nullptr, false);
        if (result.is_discarded() || !result.contains("seconds_median")) {
            state.SkipWithError(("the NumPy script did not run (python3-numpy installed?): " + output).c_str());
            return;
        }
        state.SetIterationTime(result["seconds_median"].get<double>());
        state.counters["H"] = result["H"].get<double>();
        state.counters["Percent"] = result["Percent"].get<double>();
    }
}
BENCHMARK(BM_NumPyTrapezoid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
