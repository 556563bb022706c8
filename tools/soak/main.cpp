// marrowfen_soak: thousands of headless levels in one process, or a saving game killed again and
// again. Prints a progress line now and then, the heap samples and their growth, and exits with
// 1 when any check failed (2 for a bad command line).
//
//   marrowfen_soak [--levels N] [--seed S] [--data-dir DIR] [--levels-per-install N]
//                  [--memory-every N] [--max-growth F] [--ad-fill F] [--ad-seconds S]
//                  [--display-failure F] [--progress-every N]
//   marrowfen_soak --kills N [--seed S] [--data-dir DIR] [--kill-window MIN_MS,MAX_MS]
//   marrowfen_soak --play-until-killed FD --data-dir DIR [--seed S]   (one round of the kills)
#include <unistd.h>

#include <algorithm>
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

// Turns the command line into settings, picks one of three modes, runs it and reports to standard
// output. Main reads the flags in pairs of name and value; the number readers hand back nothing
// for bad text, and main then leaves through Usage, which writes to standard error. Once the flags
// are read, the mode for a single kill round is tested first, then the kills, and a soak runs when
// neither was asked for. The order matters, since the single round must be given its folder while
// the other two may have a new one made. The simulation itself is done by the soak classes called
// at the end of main.
const char* USAGE =
    "usage: marrowfen_soak [--levels N] [--seed S] [--data-dir DIR] [--levels-per-install N]\n"
    "                      [--memory-every N] [--max-growth F] [--ad-fill F] [--ad-seconds S]\n"
    "                      [--display-failure F] [--progress-every N]\n"
    "       marrowfen_soak --kills N [--seed S] [--data-dir DIR] [--kill-window MIN_MS,MAX_MS]\n"
    "  --levels N             levels to finish (default 10000)\n"
    "  --levels-per-install N levels of each install, each on a fresh data folder with test groups\n"
    "                         drawn anew (default 1000)\n"
    "  --memory-every N       levels between two samples of the heap in use (default 100)\n"
    "  --max-growth F         largest allowed growth of the heap, its last fifth of samples against\n"
    "                         its second (default 0.05)\n"
    "  --kills N              kill a saving game N times instead of soaking\n"
    "  --data-dir DIR         the data folders go here (default: a new folder under the system's temp)\n"
    "  --play-until-killed FD one round of the kills: play on DIR, telling FD every record saved\n";

// Reads the whole text as one number of type T, or returns nothing. Unlike atoi or stoll,
// from_chars skips no leading spaces, takes no plus sign and doesn't depend on the locale; for an
// unsigned T it refuses a minus sign too.
template <class T>
std::optional<T> Number(const std::string& text) {
    T value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value too large for T sets res.ec. The pointer check refuses trailing text: "12x" parses
    // as 12 but stops at the x, one short of the end.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Splits at commas and reads each piece with Number. One bad or negative piece rejects the whole
// list, so a returned list has at least one number, all of them zero or more.
std::optional<std::vector<long long>> NumberList(const std::string& text) {
    std::vector<long long> out;
    size_t start = 0;
    // With "20,400" the first turn takes "20" and sets start to 3; the second finds no comma,
    // takes "400" and breaks. The test is <= so that "20," still gets a turn for the empty piece
    // after its comma, which Number refuses, instead of passing as a list of one.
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

// Makes a uniquely named folder and returns the path of "data" inside it, which is not created
// here. An empty string means that the folder could not be made.
std::string NewDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marrowfen-soak-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so pattern must be a
    // writable string and holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) return {};
    return (std::filesystem::path(pattern) / "data").string();
}

// Returns the exit code for a bad command line, so that main can print the reason and leave in one
// statement.
int Usage(const std::string& why) {
    std::fprintf(stderr, "marrowfen_soak: %s\n%s", why.c_str(), USAGE);
    return 2;
}

void PrintSoak(const soak::SoakResult& r, const std::string& dataDir) {
    std::printf("soak: data %s\n", dataDir.c_str());
    for (size_t i = 0; i < r.installs.size(); ++i) {
        const soak::InstallSummary& in = r.installs[i];
        std::printf("soak: install %zu: %lld levels of list %s; test groups:", i + 1, in.levels, in.listA ? "A" : "B");
        // Values are cut to 40 characters to keep the line readable, and an empty one is shown as
        // absent.
        for (const auto& [key, value] : in.testGroups)
            std::printf(" %s=%s", key.c_str(), value.empty() ? "<absent>" : value.substr(0, 40).c_str());
        std::printf("\n");
    }
    std::printf("soak: %lld levels (%lld won), levels started by list:", r.levels, r.won);
    // The list with key "0" is printed as "first"; other keys are printed as they are.
    for (const auto& [list, n] : r.levelsByList) std::printf(" %s %lld", list == "0" ? "first" : list.c_str(), n);
    std::printf("; %lld frames, %.0f s played, %.1f s wall\n", r.frames, r.virtualSeconds, r.wallSeconds);
    std::printf("soak: %lld pauses, %lld random taps, %lld reward presses, %lld surprise claims, %lld declines, "
                "%lld ads shown, %lld closed early, %d display failures\n",
                r.pauses, r.chaos.taps, r.chaos.rewardPresses, r.chaos.surpriseClaims, r.chaos.surpriseDeclines,
                r.chaos.adsShown, r.chaos.earlyCloses, r.displayFailures);
    // With no samples, front, back and the dereferenced minimum and maximum would all be
    // undefined, so the whole line is skipped.
    if (!r.memory.empty()) {
        auto [low, high] = std::minmax_element(r.memory.begin(), r.memory.end(),
                                               [](const auto& a, const auto& b) { return a.heapBytes < b.heapBytes; });
        // Heap sizes are in bytes and divided by 1048576, so 5242880 prints as 5.00 MB; the peak
        // is in kilobytes and divided by 1024. The growth is a fraction: 0.05 prints as 5.00 %.
        std::printf("soak: %zu heap samples, from level %lld to %lld: %.2f to %.2f MB in use (first %.2f, last %.2f); "
                    "growth %.2f %% (last fifth against the second); peak rss %.1f MB\n",
                    r.memory.size(), r.memory.front().level, r.memory.back().level, low->heapBytes / 1048576.0,
                    high->heapBytes / 1048576.0, r.memory.front().heapBytes / 1048576.0,
                    r.memory.back().heapBytes / 1048576.0, r.heapGrowth * 100, r.memory.back().peakRssKb / 1024.0);
    }
    std::printf("soak: %lld warnings; error lines:\n", r.warnings);
    for (const auto& [text, n] : r.errorLines) std::printf("soak:   %6lld x %s\n", n, text.c_str());
    for (const auto& f : r.failures) std::printf("soak: FAILED: %s\n", f.c_str());
}

// This program's own path, which each kill round starts again.
std::string SelfPath() {
    // Passing an error code keeps read_symlink from throwing; a failed read gives an empty path
    // instead.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace

int main(int argc, char** argv) {
    soak::SoakSettings settings;
    // These stay empty unless their flag is given, which is how the mode is chosen below and how
    // the default kill window is kept.
    std::optional<int> kills;
    std::optional<int> playUntilKilled;
    std::optional<std::pair<int, int>> killWindow;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Help is tested before the check for a value because it is the one flag that stands
        // alone.
        if (flag == "--help" || flag == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (i + 1 >= argc) return Usage(flag + " needs a value");
        // This moves i onto the value and the loop then steps past it: for "--levels 500", i goes
        // from 1 to 2 here and to 3 for the next flag. When a flag is repeated, the later value
        // wins.
        std::string value = argv[++i];
        // Each branch stores its value only when it passes the range test, and a single check
        // after the chain reports the bad ones.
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
        } else if (flag == "--levels-per-install") {
            auto n = Number<long long>(value);
            good = n && *n > 0;
            if (good) settings.levelsPerInstall = *n;
        } else if (flag == "--memory-every") {
            auto n = Number<long long>(value);
            good = n && *n >= 0;
            if (good) settings.memoryEvery = *n;
        } else if (flag == "--max-growth") {
            auto n = Number<double>(value);
            // A text such as "nan" parses as a double, but every comparison with it is false, so
            // it is refused here. The float flags below rely on the same thing.
            good = n && *n >= 0;
            if (good) settings.maxHeapGrowth = *n;
        } else if (flag == "--play-until-killed") {
            auto n = Number<int>(value);
            good = n && *n >= 0;
            if (good) playUntilKilled = *n;
        } else if (flag == "--ad-fill" || flag == "--display-failure") {
            auto n = Number<float>(value);
            good = n && *n >= 0 && *n <= 1;
            // The conditional picks the field itself, not a copy of it, so the assignment lands in
            // settings.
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
            // The window needs exactly two numbers in rising order; equal ones pass, so "50,50" is
            // accepted.
            good = list && list->size() == 2 && list->front() <= list->back();
            if (good) killWindow = std::pair<int, int>(static_cast<int>(list->front()), static_cast<int>(list->back()));
        } else {
            return Usage("unknown flag " + flag);
        }
        if (!good) return Usage("bad value '" + value + "' for " + flag);
    }
    // Checked before a folder is made up: the round has to play on the folder its caller names. It
    // also wins over --kills when both are given, and its return value becomes the exit code.
    if (playUntilKilled) {
        if (dataDir.empty()) return Usage("--play-until-killed needs --data-dir");
        return soak::KillRounds::PlayUntilKilled(dataDir, settings.seed, *playUntilKilled);
    }
    if (dataDir.empty()) dataDir = NewDataDir();
    // Still empty here means that NewDataDir failed.
    if (dataDir.empty()) return Usage("cannot make a data folder under the temp folder");

    if (kills) {
        soak::KillSettings k;
        k.dataDir = dataDir;
        k.seed = settings.seed;
        k.kills = *kills;
        k.childExe = SelfPath();
        // Assigns both limits at once from the pair. Without --kill-window, the defaults of
        // KillSettings stand.
        if (killWindow) std::tie(k.minMillis, k.maxMillis) = *killWindow;
        soak::KillResult r = soak::KillRounds(k).Run();
        std::printf("kills: data %s\n", dataDir.c_str());
        std::printf("kills: %d kills in %.1f s; %lld saves begun, in %d rounds; the file held the last record saved %d "
                    "times and the one before %d times (every member compared); level number %d at the end\n",
                    r.kills, r.wallSeconds, r.savesBegun, r.savedInRound, r.fileIsLastSave, r.fileIsSaveBefore,
                    r.lastLevelIndex);
        std::printf("kills: %d other JSON files parsed, %d analytics integrity checks passed; %d temporary files left "
                    "by kills, %d of them gone after the next start\n",
                    r.jsonFilesChecked, r.analyticsChecked, r.temporariesLeft, r.temporariesCleared);
        std::printf("kills: %d temporary files in the data folder at the end", r.leftoverFiles);
        for (const auto& n : r.leftoverNames) std::printf(" %s", n.c_str());
        std::printf("\n");
        for (const auto& f : r.failures) std::printf("kills: FAILED: %s\n", f.c_str());
        return r.ok ? 0 : 1;
    }

    settings.dataDir = dataDir;
    soak::SoakResult r = soak::SoakRun(settings).Run();
    PrintSoak(r, dataDir);
    std::printf("soak: %s\n", r.ok ? "passed" : "FAILED");
    return r.ok ? 0 : 1;
}
