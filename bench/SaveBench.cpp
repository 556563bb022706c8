// The cost of one SaveData::Save(): the whole record as compact JSON through the cipher (no key)
// into an atomic replace of saveData.json (temporary file, flush to disk, rename, folder flush).
// Figures are per save: median and 99th percentile over every iteration. The folder defaults to
// one under the system's temporary folder; set MARROWFEN_BENCH_DIR to measure another disk.
// BM_WriteInPlace is the plain truncate-and-write of the same bytes, for comparison only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "persistence/JsonRecord.hpp"
#include "persistence/SaveData.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("MARROWFEN_BENCH_DIR");
        fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
        path_ = root / ("marrowfen-savebench-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

// The cipher warns on every save; the benchmark keeps the formatting and drops the output.
class QuietLog {
public:
    QuietLog() : previous_(mf::Log::ExchangeSink([](const mf::LogEntry& e) { benchmark::DoNotOptimize(e.text.data()); })) {}
    ~QuietLog() { mf::Log::ExchangeSink(previous_); }

private:
    mf::Log::Sink previous_;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

template <class F>
void TimeEach(benchmark::State& state, F&& body) {
    std::vector<double> micros;
    micros.reserve(4096);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, micros);
}

void BM_Save(benchmark::State& state) {
    BenchFolder folder;
    mf::MainThreadQueue mainThread;
    mf::Storage storage(mainThread, folder.str());
    QuietLog quiet;
    Orbel::SaveData data = Orbel::SaveData::Load(storage);
    data.gdprAccepted = true;
    data.playTime = 1234.5;
    TimeEach(state, [&] {
        ++data.levelIndex;
        data.gemIndex += 3;
        data.Save();
    });
    if (!mf::FileSystem::Exists(data.path())) state.SkipWithError("the save file was not written");
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_WriteInPlace(benchmark::State& state) {
    BenchFolder folder;
    const std::string path = folder.str() + "/saveData.json";
    Orbel::SaveData data;
    data.playTime = 1234.5;
    TimeEach(state, [&] {
        ++data.levelIndex;
        if (mf::FileSystem::WriteAllBytes(path, Orbel::JsonRecord::ToJson(data))) state.SkipWithError("write failed");
    });
}
BENCHMARK(BM_WriteInPlace)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
