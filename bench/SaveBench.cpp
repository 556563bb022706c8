// The cost of one SaveData::Save(): the whole record as compact JSON through the cipher (no key)
// into an atomic replace of saveData.json (temporary file, flush to disk, rename, folder flush).
// Figures are per save: median and 99th percentile over every iteration. The folder defaults to
// one under the system's temporary folder; set MARROWFEN_BENCH_DIR to measure another disk.
// BM_SaveBesideInPlaceFsync is the pair for comparison: it alternates one Save() with one
// in-place write of the same bytes (truncate, write, fsync, close) into another file of the same
// folder, so both see the same disk at the same moments, and reports both percentiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// Truncate, write and flush to disk, in place: what a save costs without the crash-safe replace.
bool WriteInPlaceAndSync(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

void BM_SaveBesideInPlaceFsync(benchmark::State& state) {
    BenchFolder folder;
    mf::MainThreadQueue mainThread;
    mf::Storage storage(mainThread, folder.str());
    QuietLog quiet;
    Orbel::SaveData data = Orbel::SaveData::Load(storage);
    data.gdprAccepted = true;
    data.playTime = 1234.5;
    const std::string inPlace = folder.str() + "/inPlace.json";
    std::vector<double> saves, writes;
    saves.reserve(4096);
    writes.reserve(4096);
    for (auto _ : state) {
        ++data.levelIndex;
        data.gemIndex += 3;
        auto start = std::chrono::steady_clock::now();
        data.Save();
        auto saved = std::chrono::steady_clock::now();
        // The bytes the save just wrote, read untimed.
        state.PauseTiming();
        auto bytes = mf::FileSystem::ReadAllBytes(data.path());
        state.ResumeTiming();
        if (!bytes) {
            state.SkipWithError("the save file was not written");
            return;
        }
        auto before = std::chrono::steady_clock::now();
        if (!WriteInPlaceAndSync(inPlace, *bytes)) {
            state.SkipWithError("the in-place write failed");
            return;
        }
        auto written = std::chrono::steady_clock::now();
        saves.push_back(std::chrono::duration<double, std::micro>(saved - start).count());
        writes.push_back(std::chrono::duration<double, std::micro>(written - before).count());
    }
    auto p99 = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(0.99 * v.size()))];
    };
    auto median = [](std::vector<double>& v) { return v.empty() ? 0.0 : v[v.size() / 2]; };
    const double saveP99 = p99(saves), writeP99 = p99(writes);
    state.counters["save_med_us"] = median(saves);
    state.counters["save_p99_us"] = saveP99;
    state.counters["inplace_med_us"] = median(writes);
    state.counters["inplace_p99_us"] = writeP99;
    state.counters["p99_ratio"] = writeP99 > 0 ? saveP99 / writeP99 : 0;
}
BENCHMARK(BM_SaveBesideInPlaceFsync)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
