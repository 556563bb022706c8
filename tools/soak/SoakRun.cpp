/*
 * Plays the game in this process, install after install, until enough levels are finished or a
 * check fails. For each install PlayInstall writes a remote-configuration file, prepares an engine
 * as if from a command line, swaps in the ad network that fails some displays, and then steps
 * frames, checking the save file whenever a new level object appears. One SoakResult passes
 * through all installs and gathers counts, memory samples and failures. An entry in its failure
 * list ends both the frame loop and the install loop, and decides the final verdict. Heap growth
 * is judged last, because its samples span the whole run.
 */
#include "SoakRun.hpp"

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "FlakyAdNetwork.hpp"
#include "analytics/GameTestGroups.hpp"
#include "app/Core.hpp"
#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "persistence/JsonRecord.hpp"
#include "persistence/SaveData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"
#include "platform/storage/Storage.hpp"
#include "app/AutoPlay.hpp"

namespace soak {
namespace {

namespace fs = std::filesystem;

// PlayInstall's log sink compares the whole text with this, so a change of wording in the logged
// warning would stop the save announcements without any error.
constexpr const char* NO_KEY_WARNING = "WeakEncrypter.Encrypt() : no key. return plain text.";
// Caps the keys of errorLines, so a text that varies each time cannot fill memory during a long
// run. Texts already in the map go on being counted after the cap is reached.
constexpr size_t MAX_DISTINCT_ERRORS = 50;
constexpr size_t MAX_ERROR_TEXT = 200;

// Reads a line such as "VmRSS:   1234 kB": the name must be followed directly by the colon, so a
// longer name with the same start does not match. atol skips the blanks and stops before the unit.
// A missing field or an unreadable file gives 0.
long ProcStatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::char_traits<char>::length(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return 0;
}

// Processor seconds this process has used: unlike the wall clock, blind to other work on the
// machine, so that a slowdown from level to level shows.
double CpuSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    // User and system time are added, whole seconds and microseconds apart: 3 s + 1 s and 500000
    // us + 750000 us give 5.25.
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Large blocks that malloc takes straight from mmap are counted in hblkhd and not in uordblks, so
// both are needed for the bytes in use.
size_t HeapBytesInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Rounds to the given number of digits, so the float 0.7f with three digits becomes "0.700". Text
// beyond 63 characters is cut, still terminated.
std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// Null while the scene has no such object or the object lacks the component; callers test for it.
// The lookup is repeated at each use, so no pointer to the manager is kept from frame to frame.
GameManager* FindGameManager(mf::Engine& engine) {
    mf::SceneObject* o = engine.scene().Find("GameManager");
    return o ? o->GetComponent<GameManager>() : nullptr;
}

// Test-group values a remote configuration can hold: every value the game tells apart, the
// absent value ("" here: the key is left out), and texts it must treat as unknown.
const std::vector<std::vector<std::string>> GROUP_CHOICES = {
    {GameTestGroups::GameReward::START1_SUPPORT_ON, GameTestGroups::GameReward::START1_SUPPORT_OFF,
     GameTestGroups::GameReward::START3_SUPPORT_ON, GameTestGroups::GameReward::SUPPORT_ON, "",
     "gamereward-start1-supporton", "GameReward-Start1-SupportON "},
    {GameTestGroups::Praise::TEXT, GameTestGroups::Praise::EMOJI, "", "Praise-Text", "prasise-emoji"},
    {GameTestGroups::LevelBundle::LIST_A, GameTestGroups::LevelBundle::LIST_B, "", "LvBundle_C", "lvbundle_a"},
    {"", "Control", "テスト群", "B"},
    {"", "Control", "组别-2"},
    {"", "x", std::string(300, 'g')},
};

// One line of JSON string: quotes and backslashes escaped; the values above need nothing more.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Working byte by byte is fine for the UTF-8 choices: no byte of a multi-byte character equals
    // a quote or a backslash.
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Counted from 0, while the keys in the server file count from 1: slot 2 is written as
// "TestGroup3".
constexpr size_t GROUP_THREE = 2;  // the slot of GROUP_CHOICES that chooses the level list
// Compared exactly with the drawn value. Every other choice, such as the absent one or
// "lvbundle_a", makes the install expect list B.
constexpr const char* LIST_A_GROUP = "LvBundle_A";

// Averages the half-open range from `from` up to but not including `to`, which must not pass the
// end of the samples. An empty range gives 0 instead of a division by zero.
double Mean(const std::vector<MemorySample>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i].heapBytes);
    return to > from ? sum / static_cast<double>(to - from) : 0;
}

// "A", "B" or "0" (the first level of every install): the list a template belongs to.
std::string ListOf(const std::string& templatePath) {
    if (templatePath.find("/Levels/A/") != std::string::npos) return "A";
    if (templatePath.find("/Levels/B/") != std::string::npos) return "B";
    return "0";
}

}  // namespace

SoakRun::SoakRun(SoakSettings settings) : settings_(std::move(settings)) {
    // The parameter has been moved from by now, so the seed is read from the member. The start is
    // drawn once per run; WriteServerFile adds the install number to it.
    std::mt19937_64 rng(settings_.seed * 0x2545f4914f6cdd1dull + 3);
    groupThreeStart_ = static_cast<size_t>(rng() % GROUP_CHOICES[GROUP_THREE].size());
}

long SoakRun::PeakRssKb() { return ProcStatusKb("VmHWM"); }
long SoakRun::RssKb() { return ProcStatusKb("VmRSS"); }

// With 10 samples a fifth is 2, so samples 2 and 3 are compared with 8 and 9. A warm mean of 10
// MiB, a late mean of 11 MiB and a slack of 512 KiB give (11 - 10 - 0.5) / 10 = 0.05. A shrinking
// heap gives 0, and so do fewer than five samples, which Run reports separately.
double SoakRun::HeapGrowth(const std::vector<MemorySample>& samples, size_t slackBytes) {
    const size_t fifth = samples.size() / 5;
    if (fifth == 0) return 0;
    const double warm = Mean(samples, fifth, 2 * fifth);
    const double late = Mean(samples, samples.size() - fifth, samples.size());
    if (warm <= 0) return 0;
    return std::max(0.0, late - warm - static_cast<double>(slackBytes)) / warm;
}

void SoakRun::Say(const std::string& line) const {
    if (settings_.output) {
        settings_.output(line);
        return;
    }
    std::fputs((line + "\n").c_str(), stdout);
    // Output into a file or a pipe is buffered in blocks; flushing makes each line visible at once
    // and keeps it if the process is killed.
    std::fflush(stdout);
}

std::string SoakRun::WriteServerFile(int install, InstallSummary& summary) {
    // Each install gets its own generator, built from the seed and the install number alone, so
    // its draws do not depend on how earlier installs went.
    std::mt19937_64 rng((settings_.seed + static_cast<uint64_t>(install) * 0x632be59bd9b4e019ull) * 0x9e3779b97f4a7c15ull + 17);
    std::ostringstream json;
    json << "{\"parameters\": {";
    bool first = true;
    for (size_t slot = 0; slot < GROUP_CHOICES.size(); ++slot) {
        const auto& choices = GROUP_CHOICES[slot];
        // Drawn even for the slot that is overridden next, so the override does not shift the
        // draws of the later slots. With five choices and a start of 3, installs 0 to 4 take
        // choices 3, 4, 0, 1 and 2 there.
        size_t pick = std::uniform_int_distribution<size_t>(0, choices.size() - 1)(rng);
        // The level list's group goes round its choices install by install, so that a run of a
        // few installs plays both lists, whatever the seed.
        if (slot == GROUP_THREE) pick = (groupThreeStart_ + static_cast<size_t>(install)) % choices.size();
        const std::string& value = choices[pick];
        std::string key = "TestGroup" + std::to_string(slot + 1);
        summary.testGroups[key] = value;
        if (slot == GROUP_THREE) summary.listA = value == LIST_A_GROUP;
        // The summary already holds the empty value; just the JSON leaves the key out. `first`
        // stays as it was, so a skipped first slot leaves no stray comma.
        if (value.empty()) continue;
        json << (first ? "" : ", ") << Quoted(key) << ": {\"defaultValue\": " << Quoted(value) << "}";
        first = false;
    }
    json << "}}\n";
    fs::path dir = settings_.workDir.empty() ? fs::path(settings_.dataDir).parent_path() : fs::path(settings_.workDir);
    // Seed and install number are in the name, so installs do not overwrite each other's file:
    // seed 7 starts with "soak-server-7-0.json".
    fs::path file = dir / ("soak-server-" + std::to_string(settings_.seed) + "-" + std::to_string(install) + ".json");
    std::ofstream(file) << json.str();
    return file.string();
}

SoakResult SoakRun::Run() {
    SoakResult result;
    const auto wallStart = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::create_directories(settings_.dataDir, ec);
    const long long perInstall = settings_.levelsPerInstall > 0 ? settings_.levelsPerInstall : settings_.levels;
    // The last install takes what remains: 2500 levels at 1000 per install are played as 1000,
    // 1000 and 500. PlayInstall raises result.levels itself, which is what moves this loop on.
    for (int install = 0; result.levels < settings_.levels && result.failures.empty(); ++install)
        if (!PlayInstall(install, std::min(perInstall, settings_.levels - result.levels), result)) break;

    if (settings_.memoryEvery > 0) {
        result.heapGrowth = HeapGrowth(result.memory, settings_.heapSlackBytes);
        // Five is the smallest count for which a fifth holds a sample; below it HeapGrowth returns
        // 0, which would otherwise pass as no growth.
        if (result.memory.size() < 5)
            result.failures.push_back("only " + std::to_string(result.memory.size()) +
                                      " heap samples, too few to judge the memory by");
        else if (result.heapGrowth > settings_.maxHeapGrowth)
            result.failures.push_back("the heap in use grew by " + Fixed(result.heapGrowth * 100, 1) + " % over the run (" +
                                      Fixed(Mean(result.memory, result.memory.size() / 5, 2 * (result.memory.size() / 5)) / 1048576.0, 2) +
                                      " MB in the second fifth of the samples, " +
                                      Fixed(Mean(result.memory, result.memory.size() - result.memory.size() / 5, result.memory.size()) / 1048576.0, 2) +
                                      " MB in the last; allowed " + Fixed(settings_.maxHeapGrowth * 100, 1) + " %)");
    }
    if (result.levels < settings_.levels && result.failures.empty())
        result.failures.push_back("only " + std::to_string(result.levels) + " levels were played");
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Set last, since the memory and level-count checks above can still add failures.
    result.ok = result.failures.empty();
    return result;
}

bool SoakRun::PlayInstall(int install, long long levels, SoakResult& result) {
    auto fail = [&result](std::string why) { result.failures.push_back(std::move(why)); };
    InstallSummary summary;
    summary.dataDir = settings_.levelsPerInstall > 0
                          ? (fs::path(settings_.dataDir) / ("install-" + std::to_string(install + 1))).string()
                          : settings_.dataDir;
    const std::string server = WriteServerFile(install, summary);
    const auto wallStart = std::chrono::steady_clock::now();

    mf::Engine engine;
    // Every time the game logs or stores is the virtual clock, as on the headless host.
    engine.time().realClock = [&engine] { return engine.time().unscaledTime; };

    // Counted, not printed: thousands of levels log millions of lines. Before each save, the
    // kill rounds learn the whole record that is about to reach the disk.
    const int announceFd = settings_.announceFd;
    mf::Log::Sink previousSink = mf::Log::ExchangeSink([&](const mf::LogEntry& e) {
        // Info entries are dropped, warnings are just counted, and what remains goes into
        // errorLines by text.
        if (e.level == mf::LogLevel::Info) return;
        if (e.level == mf::LogLevel::Warning) {
            ++result.warnings;
            if (announceFd >= 0 && e.text == NO_KEY_WARNING) {
                GameManager* gm = FindGameManager(engine);
                Core* core = gm ? gm->core() : nullptr;
                if (core && core->HasServices()) {
                    // write() bypasses the stdio buffers, so the record has left the process
                    // before the save goes on and a kill during the save cannot lose it.
                    std::string line = "save " + Orbel::JsonRecord::ToJson(core->saveData()) + "\n";
                    if (::write(announceFd, line.data(), line.size()) < 0) {
                        // The watcher is gone; nobody is left to tell.
                    }
                }
            }
            return;
        }
        // The cut comes before the lookup, so errors that share their first 200 bytes are counted
        // as one.
        std::string text = e.text.substr(0, MAX_ERROR_TEXT);
        if (result.errorLines.count(text) || result.errorLines.size() < MAX_DISTINCT_ERRORS) ++result.errorLines[text];
    });
    // Puts the old sink back on every way out, the early returns included. Being declared after
    // the engine, it is destroyed first, so the sink that refers to the engine is gone before the
    // engine is.
    struct RestoreSink {
        mf::Log::Sink sink;
        ~RestoreSink() { mf::Log::ExchangeSink(sink); }
    } restore{previousSink};

    // Install index 2 of a run with seed 5 plays with engine seed 7.
    const uint64_t seed = settings_.seed + static_cast<uint64_t>(install);
    std::vector<std::string> args = {"--headless",  "--seed",          std::to_string(seed),
                                     "--data-dir",  summary.dataDir,   "--autoplay",
                                     "--ad-fill",   Fixed(settings_.adFill, 3),
                                     "--ad-duration", Fixed(settings_.adSeconds, 3),
                                     "--remote-config", server};
    auto options = mf::CommandLine::Parse(args);
    if (!options) {
        fail("bad settings: " + options.error().message);
        return false;
    }
    if (!mf::HostSetup::Prepare(engine, *options, EngineModules::AddGame)) {
        fail("the main scene did not load");
        return false;
    }
    if (auto* bot = engine.FindModule<AutoPlay>()) bot->output = [](const std::string&) {};

    // The ad network the game is about to find: the house network behind the failure injector.
    // Nothing has reached the one the set-up made yet (the boot starts in the first frame).
    if (mf::AdMediationSdk* original = mf::AdMediationService::Find(engine);
        original && original->events().sdkInitialized.HandlerCount() != 0)
        fail("the game subscribed to the ad network before the soak could wrap it");
    // A failure recorded just above does not return here; the loop condition below then lets no
    // frame run.
    auto house = std::make_unique<mf::HouseAdNetwork>(engine, mf::HouseAdSettings::FromOptions(*options));
    // This pointer and flakyAds are taken before the owning pointers are moved away; they do not
    // own what they point to.
    mf::HouseAdNetwork* houseAds = house.get();
    auto flaky = std::make_unique<FlakyAdNetwork>(engine, std::move(house), settings_.displayFailure);
    FlakyAdNetwork* flakyAds = flaky.get();
    engine.AddModule<mf::AdMediationService>(std::move(flaky));
    auto& chaos = engine.AddModule<ChaosPlayer>(seed ^ 0xc4a05ull, settings_.odds, houseAds);
    auto& watchdog = engine.AddModule<Orbel::StallWatchdog>(settings_.watchdog);

    mf::Storage* storage = engine.FindModule<mf::Storage>();
    std::mt19937_64 rng(seed ^ 0x9a05e5ull);
    std::uniform_real_distribution<double> unit(0, 1);
    // A rate per minute becomes a chance per frame: 0.5 per minute is 1/120 per second, times the
    // frame's length.
    const double pauseChance = settings_.pausesPerMinute / 60.0 * mf::HostSetup::FRAME_SECONDS;
    const double gemSaveChance = settings_.gemSavesPerSecond * mf::HostSetup::FRAME_SECONDS;

    mf::Ref<mf::SceneObject> levelObj;
    long long instances = 0;
    // Starting at -1 keeps the "went down" checks quiet for the first level of an install.
    int lastLevel = -1, lastFileLevel = -1;
    const std::string installName = "install " + std::to_string(install + 1);

    // The values are given by position and must follow the field order of MemorySample; the same
    // holds in `progress`.
    auto sample = [&](long long level) {
        result.memory.push_back(
            MemorySample{level, PeakRssKb(), RssKb(), HeapBytesInUse(), sqlite3_memory_used(), engine.scene().ObjectCount()});
    };
    auto progress = [&] {
        const MemorySample m{result.levels, PeakRssKb(), RssKb(), HeapBytesInUse(), sqlite3_memory_used(),
                             engine.scene().ObjectCount()};
        // Wall time and virtual time start anew with each install, while the level count, the wins
        // and the processor time run on.
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        Say("soak: level " + std::to_string(result.levels) + " of " + std::to_string(settings_.levels) + " (" +
            installName + ", list " + (summary.listA ? "A" : "B") + ", level number " + std::to_string(lastLevel) +
            ", won " + std::to_string(result.won) + "), " + Fixed(engine.time().unscaledTime, 0) + " s played in " +
            Fixed(wall, 0) + " s (cpu " + Fixed(CpuSeconds(), 0) + " s), rss " + Fixed(m.rssKb / 1024.0, 1) +
            " MB, peak " + Fixed(m.peakRssKb / 1024.0, 1) + " MB, heap " + Fixed(m.heapBytes / 1048576.0, 2) +
            " MB (sqlite " + Fixed(m.sqliteBytes / 1048576.0, 2) + " MB), " + std::to_string(m.sceneObjects) +
            " scene objects");
    };

    // One pass is one frame. Nothing here limits the frames, so a level that does not end is left
    // to the watchdog.
    while (summary.levels < levels && result.failures.empty()) {
        double frameSeconds = mf::HostSetup::FRAME_SECONDS;
        if (unit(rng) < pauseChance) {
            // Sent to the background and brought back: the first frame after it carries the
            // whole time away, as a phone's does.
            engine.SendApplicationPause(true);
            // Uniform between 0.5 s and the maximum: with 120 s, a draw of 0.5 gives 60.25 s.
            frameSeconds = 0.5 + unit(rng) * (settings_.maxPauseSeconds - 0.5);
            engine.SendApplicationPause(false);
            ++result.pauses;
        }
        engine.Frame(frameSeconds);
        // Done before the checks below, which read the save file back from disk.
        if (storage) storage->writer().Flush();
        ++result.frames;
        if (watchdog.stalled()) {
            fail(installName + ", level " + std::to_string(result.levels + 1) + ": " + watchdog.stall()->ToString());
            break;
        }

        GameManager* gm = FindGameManager(engine);
        mf::SceneObject* current = gm ? gm->levelObj() : nullptr;
        if (current && unit(rng) < gemSaveChance)
            if (Core* core = gm->core(); core && core->HasServices()) gm->GemIndexUpdate(core->saveData().gemIndex + 1);
        // What follows runs once per new level object, not once per frame.
        if (!current || current == levelObj.Get()) continue;

        levelObj = current;
        const int level = gm->level();
        // A level counts as finished when the next level object appears, so an install's first
        // object counts nothing. Going from number 3 to 4 adds a win; a new object with number 3
        // again adds a finished level but no win.
        if (instances++ > 0) {
            ++result.levels;
            ++summary.levels;
            if (level > lastLevel) ++result.won;
        }
        const std::string where = installName + ", level " + std::to_string(result.levels) + ": ";
        // The level flow wrote the file just before it loaded this level.
        Core* core = gm->core();
        // The order of the tests below matters: the path needs the services, and the comparisons
        // need a loaded record. `back` is tested again before lastFileLevel takes its value.
        std::optional<Orbel::SaveData> back;
        if (!core || !core->HasServices())
            fail(where + "a level is on screen but the services are not");
        else if (auto failure = Orbel::WeakEncrypter::Load(Orbel::SaveData::KEY, core->saveData().path(), back))
            fail(where + "the save file does not load: " + failure->ToString());
        else if (back->levelIndex != level)
            fail(where + "the save file holds level number " + std::to_string(back->levelIndex) + ", the game plays " +
                 std::to_string(level));
        else if (back->levelIndex < lastFileLevel)
            fail(where + "the saved level number went down from " + std::to_string(lastFileLevel) + " to " +
                 std::to_string(back->levelIndex));
        if (level < lastLevel)
            fail(where + "the level number went down from " + std::to_string(lastLevel) + " to " + std::to_string(level));
        // The level comes from the list the install's test group chose. A game resumed on an
        // old folder (the kill rounds) starts from the configuration it fetched before, not
        // from this server file, so only a fresh install is held to it.
        const mf::TemplateRef* played = gm->TemplateForLevel(level);
        // Without a template the path is empty and the list becomes "0", which the list check
        // skips.
        const std::string list = ListOf(played ? played->path : "");
        // Counts levels as they load, the first of each install included, so the sum exceeds
        // result.levels by one for each install that reached a level.
        ++result.levelsByList[list];
        if (settings_.levelsPerInstall > 0 && list != "0" && (list == "A") != summary.listA)
            fail(where + (played ? played->path : std::string("?")) + " is of list " + list + ", but TestGroup3 is \"" +
                 summary.testGroups["TestGroup3"] + "\"");
        if (back) lastFileLevel = back->levelIndex;
        lastLevel = level;
        result.lastLevelIndex = level;
        // The first object of an install leaves result.levels unchanged. Without the test on
        // `instances`, a second install starting at 1000 would take the sample for level 1000
        // twice.
        if (settings_.memoryEvery > 0 && result.levels % settings_.memoryEvery == 0 && instances > 1) sample(result.levels);
        if (settings_.progressEvery > 0 && result.levels > 0 && result.levels % settings_.progressEvery == 0 &&
            instances > 1)
            progress();
    }

    // Each install has its own engine and clock, so the totals are added up here.
    result.virtualSeconds += engine.time().unscaledTime;
    result.displayFailures += flakyAds->displayFailures();
    result.chaos += chaos.counts();
    result.installs.push_back(summary);
    return result.failures.empty();
}

}  // namespace soak
