/*
 * Runs many game installs as child processes, at most a set number at a time, and records how each
 * one went. Without days, an install is one process of fixed length. With days, it is a chain of
 * processes on the same data folder, one per planned session, and the analytics left by each
 * session decide whether the player returns and whether later sessions get the planted flags. A
 * single loop starts children, collects them and enforces the timeout, so the bookkeeping needs no
 * locks. Check comes before any process starts, and the summary is written separately from the
 * finished records.
 */
#include "InstallSimulation.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "ChildProcess.hpp"
#include "InstallAnalytics.hpp"
#include "InstallMetric.hpp"
#include "InstallSchedule.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/sdk/RemoteConfigServer.hpp"
#include "platform/storage/FileSystem.hpp"

namespace Marrowfen::Ab {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// How long the loop in Run sleeps when no child has ended, which also bounds how finely timeouts
// are noticed.
constexpr auto POLL = std::chrono::milliseconds(20);

}  // namespace

std::string InstallSimulation::InstallFolder(const std::string& out, int number) {
    char name[32];
    // The number is padded to at least four digits and may be longer: 7 gives install-0007 and
    // 12345 gives install-12345.
    std::snprintf(name, sizeof name, "install-%04d", number);
    return (std::filesystem::path(out) / name).string();
}

// The single run of an install without days. Its seed is firstSeed plus number - 1, the same value
// Run records: with firstSeed 100, install 3 gets 102.
std::vector<std::string> InstallSimulation::GameCommand(const SimulationSettings& settings, int number) {
    const std::string folder = InstallFolder(settings.out, number);
    std::vector<std::string> argv = {settings.game,
                                     "--headless",
                                     "--autoplay",
                                     "--data-dir",
                                     folder,
                                     "--seed",
                                     std::to_string(settings.firstSeed + static_cast<uint64_t>(number - 1)),
                                     "--seconds",
                                     mf::FormatNumber(settings.seconds),
                                     "--remote-config",
                                     settings.remoteConfig,
                                     "--log-file",
                                     (std::filesystem::path(folder) / LOG_FILE).string()};
    if (settings.takeRewards) {
        argv.push_back("--autoplay-rewards");
        argv.push_back("always");
    }
    argv.insert(argv.end(), settings.gameArguments.begin(), settings.gameArguments.end());
    return argv;
}

// One session of a simulated player. Seed, length and clock come from the session record, while
// the data folder is the install's own, so each session continues on what earlier ones stored.
std::vector<std::string> InstallSimulation::SessionCommand(const SimulationSettings& settings, const InstallRun& run,
                                                           const SessionRecord& session) {
    std::vector<std::string> argv = {settings.game,
                                     "--headless",
                                     "--autoplay",
                                     "--data-dir",
                                     run.folder,
                                     "--seed",
                                     std::to_string(session.seed),
                                     "--seconds",
                                     mf::FormatNumber(session.seconds),
                                     "--remote-config",
                                     settings.remoteConfig,
                                     "--clock-start",
                                     std::to_string(session.clockStart),
                                     "--log-file",
                                     (std::filesystem::path(run.folder) / LOG_FILE).string()};
    for (const std::string& flag : run.model.GameFlags()) argv.push_back(flag);
    // Only sessions marked as planted get these flags; this is how the planted effect reaches one
    // test group and not the others.
    if (session.planted) argv.insert(argv.end(), settings.plantFlags.begin(), settings.plantFlags.end());
    argv.insert(argv.end(), settings.gameArguments.begin(), settings.gameArguments.end());
    return argv;
}

// Returns the first problem found as a message, or none when the run may start.
std::optional<std::string> InstallSimulation::Check(const SimulationSettings& s) {
    if (s.installs < 1) return "--installs must be at least 1";
    if (s.installs > 99999) return "--installs is at most 99999";
    if (s.days < 0 || s.days > 60) return "--days is from 1 to 60";
    // Written as a negated comparison so that NaN is refused too; infinity is caught by the second
    // test. With days set, session lengths come from the schedule and this value is not checked.
    if (s.days == 0 && (!(s.seconds > 0) || !std::isfinite(s.seconds)))
        return "--seconds must be a positive number of seconds";
    if (s.days > 0 && s.takeRewards) return "--take-rewards is for runs without --days: simulated players answer offers themselves";
    if (!s.plantProperty.empty() && s.plantFlags.empty()) return "--plant needs --plant-flags";
    if (s.jobs < 1) return "--jobs must be at least 1";
    if (s.out.empty()) return "--out needs a folder";
    if (s.remoteConfig.empty()) return "--remote-config needs a server file";
    // The game would refuse a bad file only after start-up, silently for this tool: every
    // install would run with no variants. Refuse it here, with the game's own reason.
    auto parameters = mf::RemoteConfigServer::Load(s.remoteConfig);
    if (!parameters) return s.remoteConfig + ": " + parameters.error().message;
    if (access(s.game.c_str(), X_OK) != 0) return s.game + ": not an executable program";
    // An install folder from an earlier run would not be a fresh install (same install id, saved
    // progress), and its data must not be overwritten.
    for (int i = 1; i <= s.installs; ++i) {
        std::error_code ec;
        if (std::filesystem::exists(InstallFolder(s.out, i), ec))
            return s.out + " already holds " + InstallFolder(s.out, i) + "; use a new --out folder";
    }
    return std::nullopt;
}

namespace {

// What a finished session left in the install's analytics: interstitials seen since it began,
// levels lost in a row at its end, and the install's test group for a planted effect.
struct SessionOutcome {
    int interstitials = 0, lostInRow = 0;
    std::optional<std::string> plantGroup;
};

// Reads the whole store again after a session. A store that cannot be loaded gives zero counts and
// no group.
SessionOutcome ReadOutcome(const std::string& folder, double sessionClock, const std::string& plantProperty) {
    SessionOutcome out;
    auto install = InstallAnalytics::Load(folder);
    if (!install) return out;
    for (const AnalyticsEvent& e : install->events) {
        // The store also holds earlier sessions, so events before this session's start on the game
        // clock are left out.
        if (e.time < sessionClock || e.name != "ob_ad_complete") continue;
        auto placement = e.params.find("placement");
        if (placement != e.params.end() && *placement == "Interstitial") ++out.interstitials;
    }
    const auto levels = InstallMetric::LevelResults(*install);
    // Counts back from the newest decided level to the last win: won, lost, lost gives 2. The
    // levels come from the whole install, so a losing streak carries over from one session to the
    // next.
    for (auto it = levels.rbegin(); it != levels.rend() && !it->won; ++it) ++out.lostInRow;
    if (!plantProperty.empty()) out.plantGroup = install->Property(plantProperty);
    return out;
}

// The seed of a later session of an install: apart from every install's first seed.
uint64_t SessionSeed(uint64_t installSeed, size_t session) {
    // Unsigned arithmetic wraps by definition, so the mixing gives the same seed on every
    // platform.
    uint64_t z = installSeed * 0x9e3779b97f4a7c15ULL + session * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 31)) * 0x94d049bb133111ebULL;
    // The result lies between 1000000 and 1000000999999, so it cannot meet a first seed below
    // 1000000.
    return (z ^ (z >> 29)) % 1000000000000ULL + 1000000;
}

}  // namespace

// Returns one record per install, in install order. A game that fails or times out only marks its
// own record; bad settings, a folder that cannot be made or a process that cannot be started end
// the whole run with an error.
mf::Result<std::vector<InstallRun>> InstallSimulation::Run(
    const SimulationSettings& settings, const std::function<void(const SimulationProgress&)>& onProgress) {
    if (auto problem = Check(settings)) return mf::Error{"ArgumentException", *problem};
    const Clock::time_point start = Clock::now();
    const bool players = settings.days > 0;
    std::vector<InstallRun> runs(static_cast<size_t>(settings.installs));
    // This and the other per-install vectors share the index of runs, which is the install number
    // minus 1. The schedules stay empty in runs without days.
    std::vector<std::optional<InstallSchedule>> schedules(runs.size());
    std::vector<std::optional<std::string>> plantGroups(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        InstallRun& run = runs[i];
        run.number = static_cast<int>(i) + 1;
        run.folder = InstallFolder(settings.out, run.number);
        run.seed = settings.firstSeed + static_cast<uint64_t>(i);
        if (players) {
            // The player and the schedule draw from a generator of their own, so that they do
            // not depend on what the game did.
            std::mt19937_64 rng(run.seed * 0x2545f4914f6cdd1dULL + 17);
            run.model = settings.population.Draw(rng);
            schedules[i].emplace(run.model, settings.days, rng());
        }
    }
    // One live child: the install it belongs to, when this process started, and whether the
    // timeout has already killed it.
    struct Running {
        size_t index;
        Clock::time_point started;
        bool killed = false;
    };
    std::map<pid_t, Running> running;
    std::deque<size_t> ready;  // installs waiting for a slot, those with a session behind them first
    for (size_t i = 0; i < runs.size(); ++i) ready.push_back(i);
    std::vector<Clock::time_point> installStarted(runs.size());
    // An install with several sessions passes through the queue several times; this flag keeps its
    // folder creation and start time to the first pass.
    std::vector<bool> begun(runs.size(), false);
    SimulationProgress progress;

    auto report = [&] {
        progress.running = static_cast<int>(running.size());
        progress.elapsed = Since(start);
        if (onProgress) onProgress(progress);
    };
    // Every child is signalled before the first wait, so that they end side by side. Waiting for
    // each one leaves no zombie processes behind.
    auto stopAll = [&] {
        for (auto& [pid, r] : running) kill(pid, SIGKILL);
        for (auto& [pid, r] : running) ChildProcess::Wait(pid);
        running.clear();
    };
    // Called once per install, after its failure text is set, since that text decides whether it
    // counts as failed. The wall time runs from the install's first start and includes time spent
    // queued between sessions.
    auto finish = [&](size_t i) {
        runs[i].wallSeconds = Since(installStarted[i]);
        ++progress.done;
        if (!runs[i].failure.empty()) ++progress.failed;
    };

    // Each pass fills the free slots and then collects at most one ended child. An install is
    // always in the queue, in the running map or finished, so the loop ends when both containers
    // are empty.
    while (!ready.empty() || !running.empty()) {
        while (!ready.empty() && static_cast<int>(running.size()) < settings.jobs) {
            const size_t i = ready.front();
            ready.pop_front();
            InstallRun& run = runs[i];
            if (!begun[i]) {
                begun[i] = true;
                installStarted[i] = Clock::now();
                if (auto error = mf::FileSystem::CreateDirectories(run.folder)) {
                    stopAll();
                    return mf::Error{"IOException", "cannot make " + run.folder + ": " + error->message};
                }
            }
            std::vector<std::string> argv;
            if (players) {
                // The number of sessions recorded so far is the index of the next one. It stays in
                // range because a schedule over at least one day is never empty and an install is
                // queued again only while planned sessions remain.
                const PlannedSession& planned = schedules[i]->sessions()[run.sessions.size()];
                SessionRecord session;
                session.day = planned.day;
                // Day 2 at 36000.4 s after midnight starts 2 * 86400 + 36000 = 208800 s after the
                // configured clock start.
                session.clockStart = settings.clockStart + planned.day * 86400LL + std::llround(planned.startOfDay);
                session.seconds = std::round(planned.seconds);
                // The first session keeps the install's own seed: it draws the install id, and
                // so the test groups, as a plain run with that seed would.
                session.seed = run.sessions.empty() ? run.seed : SessionSeed(run.seed, run.sessions.size());
                // The first session is never planted, because the install's group is known only
                // once its store has been read after a session.
                session.planted = plantGroups[i] && *plantGroups[i] == settings.plantValue;
                // Recorded before the process starts, so when the child is collected the last
                // record is its session and the list size is that session's number.
                run.sessions.push_back(session);
                argv = SessionCommand(settings, run, session);
            } else {
                argv = GameCommand(settings, run.number);
            }
            auto pid = ChildProcess::Start(argv, (std::filesystem::path(run.folder) / OUTPUT_FILE).string());
            if (!pid) {
                // Every other install would fail the same way.
                stopAll();
                return pid.error();
            }
            running[*pid] = Running{i, Clock::now()};
            report();
        }

        int status = 0;
        // WNOHANG makes this return at once, with 0 while children run but none has ended, so the
        // timeout check below still gets its turn.
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0 && running.count(pid)) {
            // A copy, because the next line erases the map entry.
            const Running r = running[pid];
            running.erase(pid);
            InstallRun& run = runs[r.index];
            // The killed flag is looked at first, so a timeout is reported as such and not as a
            // death by signal.
            run.failure = r.killed ? "took longer than " + mf::FormatNumber(settings.timeoutSeconds) + " s"
                                   : ChildProcess::Failure(status);
            if (players && !run.failure.empty()) run.failure = "session " + std::to_string(run.sessions.size()) + ": " + run.failure;
            // An install without days is over after its one process. A player's install ends at
            // its first failed session, whose outcome is not read.
            if (!players || !run.failure.empty()) {
                finish(r.index);
                report();
                continue;
            }
            SessionRecord& session = run.sessions.back();
            const SessionOutcome outcome =
                ReadOutcome(run.folder, static_cast<double>(session.clockStart), settings.plantProperty);
            session.interstitials = outcome.interstitials;
            session.lostInRow = outcome.lostInRow;
            // A group once known is kept when a later read finds none.
            if (outcome.plantGroup) plantGroups[r.index] = outcome.plantGroup;
            InstallSchedule& schedule = *schedules[r.index];
            // Tested before ComesBack, so no chance of quitting is drawn after the last planned
            // session and the stop reason stays clear.
            if (run.sessions.size() >= schedule.sessions().size()) {
                run.stopped = "played every planned session";
                finish(r.index);
            } else if (!schedule.ComesBack(outcome.interstitials, outcome.lostInRow)) {
                run.stopped = "quit after session " + std::to_string(run.sessions.size()) + " (day " +
                              std::to_string(session.day + 1) + ")";
                finish(r.index);
            } else {
                // The only place an install is queued again, and only after its child was
                // collected, so two sessions never use one data folder at the same time.
                ready.push_front(r.index);
            }
            report();
            continue;
        }
        // A timeout of 0 or less turns the limit off. It applies to each process, not to the whole
        // install. A killed child keeps its slot until waitpid collects it, and the flag prevents
        // a second kill.
        if (settings.timeoutSeconds > 0)
            for (auto& [p, r] : running)
                if (!r.killed && Since(r.started) > settings.timeoutSeconds) {
                    kill(p, SIGKILL);
                    r.killed = true;
                }
        std::this_thread::sleep_for(POLL);
        report();
    }
    return runs;
}

// Returns a message on failure and none on success. The settings come first, then one entry per
// install.
std::optional<std::string> InstallSimulation::WriteSummary(const SimulationSettings& s,
                                                           const std::vector<InstallRun>& runs, double wallSeconds) {
    // The ordered variant keeps the members in the order they are assigned here.
    nlohmann::ordered_json doc;
    doc["installs"] = s.installs;
    doc["remoteConfig"] = s.remoteConfig;
    doc["seconds"] = s.seconds;
    doc["jobs"] = s.jobs;
    doc["game"] = s.game;
    doc["firstSeed"] = s.firstSeed;
    doc["gameArguments"] = s.gameArguments;
    doc["takeRewards"] = s.takeRewards;
    // The player settings, and the player and sessions of each install below, are written only for
    // runs with days.
    if (s.days > 0) {
        doc["days"] = s.days;
        doc["clockStart"] = s.clockStart;
        if (!s.plantProperty.empty())
            doc["plant"] = {{"property", s.plantProperty}, {"value", s.plantValue}, {"flags", s.plantFlags}};
    }
    doc["wallSeconds"] = wallSeconds;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InstallRun& r : runs) {
        nlohmann::ordered_json item;
        item["number"] = r.number;
        item["folder"] = r.folder;
        item["seed"] = r.seed;
        item["wallSeconds"] = r.wallSeconds;
        // Present only for failed installs, so a reader can tell them by the member's existence.
        if (!r.failure.empty()) item["failure"] = r.failure;
        if (s.days > 0) {
            item["player"] = {{"kind", r.model.kind},
                              {"reactionSeconds", r.model.reactionSeconds},
                              {"letterSkill", r.model.letterSkill},
                              {"rewardTakeRate", r.model.rewardTakeRate},
                              {"skinClaimRate", r.model.skinClaimRate},
                              {"sessionMinutes", r.model.sessionMinutes},
                              {"sessionsPerDay", r.model.sessionsPerDay}};
            nlohmann::ordered_json sessions = nlohmann::ordered_json::array();
            // Days count from 0 inside the program and from 1 in the summary, as in the quit
            // message.
            for (const SessionRecord& session : r.sessions)
                sessions.push_back({{"day", session.day + 1},
                                    {"clockStart", session.clockStart},
                                    {"seconds", session.seconds},
                                    {"seed", session.seed},
                                    {"interstitials", session.interstitials},
                                    {"lostInRow", session.lostInRow},
                                    {"planted", session.planted}});
            item["sessions"] = std::move(sessions);
            item["stopped"] = r.stopped;
        }
        list.push_back(std::move(item));
    }
    doc["runs"] = std::move(list);
    const std::string path = (std::filesystem::path(s.out) / SUMMARY_FILE).string();
    // The replace handler puts a substitute character where a path or argument is not valid UTF-8;
    // by default dump would throw and the summary would be lost.
    if (auto error = mf::FileSystem::WriteAllBytesAtomic(path, doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n"))
        return path + ": " + error->ToString();
    return std::nullopt;
}

}  // namespace Marrowfen::Ab
