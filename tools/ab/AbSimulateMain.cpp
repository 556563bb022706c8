// ab-simulate --installs N --remote-config FILE --seconds S --out DIR [--jobs J]: plays N fresh
// installs with the autoplay bot under one server file, for ab-report to compare.
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "InstallSimulation.hpp"
#include "ProgressBar.hpp"
#include "platform/core/NumberFormat.hpp"

namespace {

using namespace Marrowfen::Ab;

void Usage(FILE* to) {
    std::fprintf(to,
                 "usage: ab-simulate --installs N --remote-config FILE --days D --out DIR [--jobs J]\n"
                 "                   [--population FILE] [--plant PROPERTY=VALUE --plant-flags FLAGS]\n"
                 "                   [--first-seed N] [--timeout S] [--game PATH] [-- GAME FLAGS...]\n"
                 "       ab-simulate --installs N --remote-config FILE --seconds S --out DIR [--jobs J]\n"
                 "                   [--take-rewards] [--first-seed N] [--timeout S]\n"
                 "                   [--game PATH] [-- GAME FLAGS...]\n"
                 "  --installs N       how many fresh installs to play\n"
                 "  --remote-config F  the server file every install fetches its variants from\n"
                 "  --days D           simulated players, each drawn from the population, playing sessions over\n"
                 "                     D days (tools/ab/README.md describes the player model)\n"
                 "  --population F     a population file of player kinds and shares (default: the built-in mix)\n"
                 "  --plant P=V        a planted effect: installs whose user property P is V get --plant-flags\n"
                 "  --plant-flags F    game flags, separated by spaces, such as \"--ad-duration 30\"\n"
                 "  --seconds S        without --days: virtual seconds of play per install, one session each\n"
                 "  --out DIR          where the install folders go (DIR/install-0001, ...); must not hold any yet\n"
                 "  --jobs J           installs at once (default: the machine's cores)\n"
                 "  --take-rewards     without --days: the bot takes every reward offer (the reward button,\n"
                 "                     every skin), not only those that help it\n"
                 "  --first-seed N     seed of the first install; install i plays with N + i - 1 (default 1)\n"
                 "  --timeout S        wall seconds after which an install is stopped and counted failed\n"
                 "  --game PATH        the game's executable (default: the one built beside this tool)\n"
                 "  -- FLAGS           further flags for every install, such as -- --ad-fill 0.8\n");
}

// Returns 2, the status for settings that cannot be used; a run that starts and then goes wrong
// ends with 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ab-simulate: %s\n", message.c_str());
    return 2;
}

// Accepts a whole number within min and max, both included, and leaves out untouched on failure.
// Empty text and trailing characters such as "12x" are refused.
bool ParseInt(const char* text, long long min, long long max, long long& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || *end || errno || v < min || v > max) return false;
    out = v;
    return true;
}

bool ParseSeconds(const char* text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // strtod also reads "inf" and "nan", and returns infinity on overflow; isfinite turns all of
    // these away, so errno need not be looked at. Zero and negative times are refused too.
    if (end == text || *end || !std::isfinite(v) || v <= 0) return false;
    out = v;
    return true;
}

}  // namespace

// Reads all flags first, then checks how they fit together, and only then starts installs, so a
// bad command line costs no play time. Exit status is 0 when every install succeeded, 1 when the
// run or any install failed, and 2 for unusable settings.
int main(int argc, char** argv) {
    SimulationSettings settings;
    settings.game = MARROWFEN_GAME_EXE;
    // hardware_concurrency may return 0 when the number of cores is unknown, and at least one job
    // is needed.
    settings.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool haveInstalls = false, haveSeconds = false;
    std::string populationFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        // Everything after the bare dashes goes to the game word for word, even words that look
        // like this tool's own flags: -- --ad-fill 0.8 adds two arguments. The inner loop uses up
        // argv, so parsing ends here.
        if (arg == "--") {
            for (++i; i < argc; ++i) settings.gameArguments.push_back(argv[i]);
            break;
        }
        // Takes no value, so it has to be handled before the lines below claim the next argument.
        if (arg == "--take-rewards") {
            settings.takeRewards = true;
            continue;
        }
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // plain prefix test.
        if (arg.rfind("--", 0) != 0) return Fail("unexpected argument '" + arg + "'");
        if (i + 1 >= argc) return Fail(arg + " needs a value");
        // Every flag from here on takes exactly one value, fetched once for all branches. A new
        // flag without a value belongs above this point.
        const char* v = argv[++i];
        long long n = 0;
        if (arg == "--installs") {
            if (!ParseInt(v, 1, 99999, n)) return Fail("--installs takes a count from 1 to 99999, not '" + std::string(v) + "'");
            settings.installs = static_cast<int>(n);
            haveInstalls = true;
        } else if (arg == "--jobs") {
            if (!ParseInt(v, 1, 1024, n)) return Fail("--jobs takes a count from 1 to 1024, not '" + std::string(v) + "'");
            settings.jobs = static_cast<int>(n);
        } else if (arg == "--first-seed") {
            // The lower bound of 0 keeps the cast to unsigned from wrapping, and the upper bound
            // leaves ample room for adding an install's index to the seed.
            if (!ParseInt(v, 0, (1LL << 62), n)) return Fail("--first-seed takes a whole number, not '" + std::string(v) + "'");
            settings.firstSeed = static_cast<uint64_t>(n);
        } else if (arg == "--seconds") {
            if (!ParseSeconds(v, settings.seconds)) return Fail("--seconds takes a positive number, not '" + std::string(v) + "'");
            haveSeconds = true;
        } else if (arg == "--timeout") {
            if (!ParseSeconds(v, settings.timeoutSeconds)) return Fail("--timeout takes a positive number, not '" + std::string(v) + "'");
        } else if (arg == "--days") {
            // The minimum of 1 matters beyond the range itself: later checks take days > 0 to mean
            // that the flag was given.
            if (!ParseInt(v, 1, 60, n)) return Fail("--days takes a count from 1 to 60, not '" + std::string(v) + "'");
            settings.days = static_cast<int>(n);
        } else if (arg == "--population") {
            // Only the name is kept for now. Whether it is allowed depends on --days, which may
            // come later on the command line.
            populationFile = v;
        } else if (arg == "--plant") {
            const std::string text = v;
            // Splits at the first equals sign, so a value may contain more of them: A=B=C gives
            // property A and value B=C. An empty side is refused.
            const size_t eq = text.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
                return Fail("--plant takes PROPERTY=VALUE, such as TestGroup4=Treatment, not '" + text + "'");
            settings.plantProperty = text.substr(0, eq);
            settings.plantValue = text.substr(eq + 1);
        } else if (arg == "--plant-flags") {
            // Splits on white space and knows no quotes, so "--ad-duration 30" gives two arguments
            // and one argument cannot contain a space. Repeating the flag adds to the list,
            // whereas repeating --plant replaces the earlier pair.
            std::istringstream words(v);
            for (std::string word; words >> word;) settings.plantFlags.push_back(word);
        } else if (arg == "--remote-config") {
            settings.remoteConfig = v;
        } else if (arg == "--out") {
            settings.out = v;
        } else if (arg == "--game") {
            settings.game = v;
        } else {
            Usage(stderr);
            return Fail("unknown flag " + arg);
        }
    }
    // The comparison is true when both --days and --seconds were given and also when neither was,
    // so just one of them gets through.
    if (!haveInstalls || (haveSeconds == (settings.days > 0)) || settings.remoteConfig.empty() || settings.out.empty()) {
        Usage(stderr);
        return Fail("--installs, --remote-config, --out and one of --days or --seconds are needed");
    }
    if (!populationFile.empty()) {
        if (settings.days == 0) return Fail("--population is for simulated players: give --days");
        auto population = Population::Load(populationFile);
        if (!population) return Fail(population.error().message);
        settings.population = std::move(*population);
    }
    // The last check before anything is printed or played; a problem found here ends with the same
    // status as a bad flag.
    if (auto problem = InstallSimulation::Check(settings)) return Fail(*problem);

    // The c_str() pointers into the joined text stay valid because temporaries live until the end
    // of the whole printf statement.
    if (settings.days > 0)
        std::printf("ab-simulate: %d simulated players over %d days under %s, %d at once, into %s%s\n",
                    settings.installs, settings.days, settings.remoteConfig.c_str(), settings.jobs, settings.out.c_str(),
                    settings.plantProperty.empty() ? "" : (", planted effect for " + settings.plantProperty + " = " +
                                                           settings.plantValue).c_str());
    else
        std::printf("ab-simulate: %d installs of %s s under %s, %d at once, into %s%s\n", settings.installs,
                    mf::FormatNumber(settings.seconds).c_str(), settings.remoteConfig.c_str(), settings.jobs,
                    settings.out.c_str(), settings.takeRewards ? ", taking every reward offer" : "");
    // When stdout is a file or pipe the line could sit in its buffer for the whole run; flushing
    // puts it out before the bar starts.
    std::fflush(stdout);
    ProgressBar bar(stdout, settings.installs, isatty(STDOUT_FILENO) == 1);
    // Declared outside the callback so the newest counts survive the run; the bar is closed with
    // them even when the run returns an error.
    SimulationProgress last;
    // The steady clock never steps back, so a change of the system time during a long run cannot
    // distort the measured duration.
    const auto start = std::chrono::steady_clock::now();
    auto runs = InstallSimulation::Run(settings, [&](const SimulationProgress& p) {
        last = p;
        bar.Update(p.done, p.running, p.failed, p.elapsed);
    });
    // Taken as soon as the run returns, so closing the bar and writing the summary are not part of
    // the reported time.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!runs) {
        bar.Finish(last.done, 0, last.failed, wall);
        std::fprintf(stderr, "ab-simulate: %s\n", runs.error().message.c_str());
        return 1;
    }
    bar.Finish(last.done, 0, last.failed, wall);
    // A summary that cannot be written is only reported: the installs are already played, and the
    // exit status depends on their own results.
    if (auto problem = InstallSimulation::WriteSummary(settings, *runs, wall))
        std::fprintf(stderr, "ab-simulate: summary not written: %s\n", problem->c_str());

    // An empty failure text marks a successful install. Only the first ten failures are described,
    // but counting goes on: with 13 of 100 failed, ten lines are followed by "3 more" and the
    // totals read 87 done, 13 failed.
    int failed = 0;
    for (const InstallRun& r : *runs) {
        if (r.failure.empty()) continue;
        if (++failed <= 10)
            std::fprintf(stderr, "ab-simulate: install %d failed (%s); see %s/%s\n", r.number, r.failure.c_str(),
                         r.folder.c_str(), InstallSimulation::OUTPUT_FILE);
    }
    if (failed > 10) std::fprintf(stderr, "ab-simulate: ... and %d more failed installs\n", failed - 10);
    std::printf("ab-simulate: %d installs done, %d failed, in %.1f s of wall time\n", settings.installs - failed, failed,
                wall);
    // A single failed install is enough for status 1, so a script can notice an incomplete set
    // before comparing it.
    return failed ? 1 : 0;
}
