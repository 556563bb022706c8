#include "InstallSimulation.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "ChildProcess.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/sdk/RemoteConfigServer.hpp"
#include "platform/storage/FileSystem.hpp"

namespace Marrowfen::Ab {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr auto POLL = std::chrono::milliseconds(20);

}  // namespace

std::string InstallSimulation::InstallFolder(const std::string& out, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "install-%04d", number);
    return (std::filesystem::path(out) / name).string();
}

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

std::optional<std::string> InstallSimulation::Check(const SimulationSettings& s) {
    if (s.installs < 1) return "--installs must be at least 1";
    if (s.installs > 99999) return "--installs is at most 99999";
    if (!(s.seconds > 0) || !std::isfinite(s.seconds)) return "--seconds must be a positive number of seconds";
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

mf::Result<std::vector<InstallRun>> InstallSimulation::Run(
    const SimulationSettings& settings, const std::function<void(const SimulationProgress&)>& onProgress) {
    if (auto problem = Check(settings)) return mf::Error{"ArgumentException", *problem};
    const Clock::time_point start = Clock::now();
    std::vector<InstallRun> runs(static_cast<size_t>(settings.installs));
    struct Running {
        int index;
        Clock::time_point started;
        bool killed = false;
    };
    std::map<pid_t, Running> running;
    SimulationProgress progress;
    int next = 0;

    auto report = [&] {
        progress.running = static_cast<int>(running.size());
        progress.elapsed = Since(start);
        if (onProgress) onProgress(progress);
    };
    auto stopAll = [&] {
        for (auto& [pid, r] : running) kill(pid, SIGKILL);
        for (auto& [pid, r] : running) ChildProcess::Wait(pid);
        running.clear();
    };

    while (next < settings.installs || !running.empty()) {
        while (next < settings.installs && static_cast<int>(running.size()) < settings.jobs) {
            InstallRun& run = runs[static_cast<size_t>(next)];
            run.number = next + 1;
            run.folder = InstallFolder(settings.out, run.number);
            run.seed = settings.firstSeed + static_cast<uint64_t>(next);
            if (auto error = mf::FileSystem::CreateDirectories(run.folder)) {
                stopAll();
                return mf::Error{"IOException", "cannot make " + run.folder + ": " + error->message};
            }
            auto pid = ChildProcess::Start(GameCommand(settings, run.number),
                                           (std::filesystem::path(run.folder) / OUTPUT_FILE).string());
            if (!pid) {
                // Every other install would fail the same way.
                stopAll();
                return pid.error();
            }
            running[*pid] = Running{next, Clock::now()};
            ++next;
            report();
        }

        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0 && running.count(pid)) {
            Running r = running[pid];
            running.erase(pid);
            InstallRun& run = runs[static_cast<size_t>(r.index)];
            run.wallSeconds = Since(r.started);
            run.failure = r.killed ? "took longer than " + mf::FormatNumber(settings.timeoutSeconds) + " s"
                                   : ChildProcess::Failure(status);
            ++progress.done;
            if (!run.failure.empty()) ++progress.failed;
            report();
            continue;
        }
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

std::optional<std::string> InstallSimulation::WriteSummary(const SimulationSettings& s,
                                                           const std::vector<InstallRun>& runs, double wallSeconds) {
    nlohmann::ordered_json doc;
    doc["installs"] = s.installs;
    doc["remoteConfig"] = s.remoteConfig;
    doc["seconds"] = s.seconds;
    doc["jobs"] = s.jobs;
    doc["game"] = s.game;
    doc["firstSeed"] = s.firstSeed;
    doc["gameArguments"] = s.gameArguments;
    doc["takeRewards"] = s.takeRewards;
    doc["wallSeconds"] = wallSeconds;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InstallRun& r : runs) {
        nlohmann::ordered_json item;
        item["number"] = r.number;
        item["folder"] = r.folder;
        item["seed"] = r.seed;
        item["wallSeconds"] = r.wallSeconds;
        if (!r.failure.empty()) item["failure"] = r.failure;
        list.push_back(std::move(item));
    }
    doc["runs"] = std::move(list);
    const std::string path = (std::filesystem::path(s.out) / SUMMARY_FILE).string();
    if (auto error = mf::FileSystem::WriteAllBytesAtomic(path, doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n"))
        return path + ": " + error->ToString();
    return std::nullopt;
}

}  // namespace Marrowfen::Ab
