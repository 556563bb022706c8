// marrowfen_soak: thousands of headless levels in one process, or a saving game killed again and
// again. Prints a progress line now and then, the peak resident memory at the sampled levels and
// its growth, and exits with 1 when any check failed (2 for a bad command line).
//
//   marrowfen_soak [--levels N] [--seed S] [--data-dir DIR] [--memory-at A,B] [--max-growth F]
//                  [--ad-fill F] [--ad-seconds S] [--display-failure F] [--progress-every N]
//   marrowfen_soak --kills N [--seed S] [--data-dir DIR] [--kill-window MIN_MS,MAX_MS]
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KillRounds.hpp"
#include "SoakRun.hpp"

namespace {

const char* USAGE =
    "usage: marrowfen_soak [--levels N] [--seed S] [--data-dir DIR] [--memory-at A,B] [--max-growth F]\n"
    "                      [--ad-fill F] [--ad-seconds S] [--display-failure F] [--progress-every N]\n"
    "       marrowfen_soak --kills N [--seed S] [--data-dir DIR] [--kill-window MIN_MS,MAX_MS]\n"
    "  --levels N           levels to finish (default 10000)\n"
    "  --memory-at A,B      levels at which to sample peak memory (default 1000,<levels>)\n"
    "  --max-growth F       largest allowed growth of peak memory from A to B (default 0.05)\n"
    "  --kills N            kill a saving game N times instead of soaking\n"
    "  --data-dir DIR       the game's data folder (default: a new folder under the system's temp)\n";

template <class T>
std::optional<T> Number(const std::string& text) {
    T value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::vector<long long>> NumberList(const std::string& text) {
    std::vector<long long> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        auto n = Number<long long>(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!n || *n < 0) return std::nullopt;
        out.push_back(*n);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string Fixed(double v, int digits) {
    char t[64];
    std::snprintf(t, sizeof t, "%.*f", digits, v);
    return t;
}

std::string NewDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marrowfen-soak-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return (std::filesystem::path(pattern) / "data").string();
}

int Usage(const std::string& why) {
    std::fprintf(stderr, "marrowfen_soak: %s\n%s", why.c_str(), USAGE);
    return 2;
}

void PrintSoak(const soak::SoakResult& r, const std::string& dataDir) {
    std::printf("soak: data %s\n", dataDir.c_str());
    std::printf("soak: test groups:");
    for (const auto& [key, value] : r.testGroups)
        std::printf(" %s=%s", key.c_str(), value.empty() ? "<absent>" : value.substr(0, 40).c_str());
    std::printf("\n");
    std::printf("soak: %lld levels (%lld won, %lld won by hand), level number %lld, %lld frames, %.0f s played, "
                "%.1f s wall\n",
                r.levels, r.won, r.forcedEnds, r.lastLevelIndex, r.frames, r.virtualSeconds, r.wallSeconds);
    for (const auto& [path, n] : r.forcedByTemplate) std::printf("soak:   won by hand: %s x%lld\n", path.c_str(), n);
    std::printf("soak: %lld pauses, %lld random taps, %lld reward presses, %lld surprise claims, %lld declines, "
                "%lld ads shown, %lld closed early, %d display failures\n",
                r.pauses, r.chaos.taps, r.chaos.rewardPresses, r.chaos.surpriseClaims, r.chaos.surpriseDeclines,
                r.chaos.adsShown, r.chaos.earlyCloses, r.displayFailures);
    for (const auto& m : r.memory)
        std::printf("soak: memory at level %lld: peak rss %.1f MB, rss %.1f MB, heap %.2f MB (sqlite %.2f MB), "
                    "%zu scene objects\n",
                    m.level, m.peakRssKb / 1024.0, m.rssKb / 1024.0, m.heapBytes / 1048576.0,
                    static_cast<double>(m.sqliteBytes) / 1048576.0, m.sceneObjects);
    std::printf("soak: %lld warnings; error lines:\n", r.warnings);
    for (const auto& [text, n] : r.errorLines) std::printf("soak:   %6lld x %s\n", n, text.c_str());
    for (const auto& f : r.failures) std::printf("soak: FAILED: %s\n", f.c_str());
}

const soak::MemorySample* SampleAt(const soak::SoakResult& r, long long level) {
    for (const auto& m : r.memory)
        if (m.level == level) return &m;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    soak::SoakSettings settings;
    std::optional<int> kills;
    std::optional<std::vector<long long>> memoryAt;
    std::optional<std::pair<int, int>> killWindow;
    double maxGrowth = 0.05;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (i + 1 >= argc) return Usage(flag + " needs a value");
        std::string value = argv[++i];
        bool good = true;
        if (flag == "--levels") {
            auto n = Number<long long>(value);
            good = n && *n > 0;
            if (good) settings.levels = *n;
        } else if (flag == "--seed") {
            auto n = Number<uint64_t>(value);
            good = n.has_value();
            if (good) settings.seed = *n;
        } else if (flag == "--data-dir") {
            dataDir = value;
        } else if (flag == "--memory-at") {
            memoryAt = NumberList(value);
            good = memoryAt && memoryAt->size() == 2 && memoryAt->front() < memoryAt->back();
        } else if (flag == "--max-growth") {
            auto n = Number<double>(value);
            good = n && *n >= 0;
            if (good) maxGrowth = *n;
        } else if (flag == "--ad-fill" || flag == "--display-failure") {
            auto n = Number<float>(value);
            good = n && *n >= 0 && *n <= 1;
            if (good) (flag == "--ad-fill" ? settings.adFill : settings.displayFailure) = *n;
        } else if (flag == "--ad-seconds") {
            auto n = Number<float>(value);
            good = n && *n >= 0;
            if (good) settings.adSeconds = *n;
        } else if (flag == "--progress-every") {
            auto n = Number<long long>(value);
            good = n && *n >= 0;
            if (good) settings.progressEvery = *n;
        } else if (flag == "--kills") {
            auto n = Number<int>(value);
            good = n && *n > 0;
            if (good) kills = *n;
        } else if (flag == "--kill-window") {
            auto list = NumberList(value);
            good = list && list->size() == 2 && list->front() <= list->back();
            if (good) killWindow = std::pair<int, int>(static_cast<int>(list->front()), static_cast<int>(list->back()));
        } else {
            return Usage("unknown flag " + flag);
        }
        if (!good) return Usage("bad value '" + value + "' for " + flag);
    }
    if (dataDir.empty()) dataDir = NewDataDir();
    if (dataDir.empty()) return Usage("cannot make a data folder under the temp folder");

    if (kills) {
        soak::KillSettings k;
        k.dataDir = dataDir;
        k.seed = settings.seed;
        k.kills = *kills;
        if (killWindow) std::tie(k.minMillis, k.maxMillis) = *killWindow;
        soak::KillResult r = soak::KillRounds(k).Run();
        std::printf("kills: data %s\n", dataDir.c_str());
        std::printf("kills: %d kills in %.1f s; %lld saves begun, in %d rounds; the file held the last save %d times "
                    "and the one before %d times; level number %d at the end\n",
                    r.kills, r.wallSeconds, r.savesBegun, r.savedInRound, r.fileIsLastSave, r.fileIsSaveBefore,
                    r.lastLevelIndex);
        std::printf("kills: %d temporary files left in the data folder", r.leftoverFiles);
        for (const auto& n : r.leftoverNames) std::printf(" %s", n.c_str());
        std::printf("\n");
        for (const auto& f : r.failures) std::printf("kills: FAILED: %s\n", f.c_str());
        return r.ok ? 0 : 1;
    }

    settings.dataDir = dataDir;
    settings.memoryAt = memoryAt.value_or(std::vector<long long>{std::min(1000LL, settings.levels), settings.levels});
    soak::SoakResult r = soak::SoakRun(settings).Run();
    PrintSoak(r, dataDir);
    bool ok = r.ok;
    const soak::MemorySample* from = SampleAt(r, settings.memoryAt.front());
    const soak::MemorySample* to = SampleAt(r, settings.memoryAt.back());
    if (from && to && from != to && from->peakRssKb > 0) {
        double growth = static_cast<double>(to->peakRssKb) / static_cast<double>(from->peakRssKb) - 1.0;
        std::printf("soak: peak rss at level %lld %.1f MB, at level %lld %.1f MB: growth %s %%, ratio %s (allowed %s %%)\n",
                    from->level, from->peakRssKb / 1024.0, to->level, to->peakRssKb / 1024.0,
                    Fixed(growth * 100, 2).c_str(), Fixed(1.0 + growth, 4).c_str(), Fixed(maxGrowth * 100, 1).c_str());
        if (growth > maxGrowth) {
            std::printf("soak: FAILED: peak memory grew by more than allowed\n");
            ok = false;
        }
    }
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
