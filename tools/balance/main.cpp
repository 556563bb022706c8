// marrowfen-balance: the letter-handling table and the level-balance report.
//   marrowfen-balance table  --out DIR [--seeds N] [--jobs J] [--assets DIR] [--piece NAME]...
//   marrowfen-balance levels --out DIR [--seeds N] [--jobs J] [--assets DIR] [--level PATH]...
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "balance/Csv.hpp"
#include "balance/LetterTable.hpp"
#include "balance/LevelReport.hpp"

namespace {

// Goes to stdout when asked for and to stderr after a bad argument. The defaults it states are set
// in Options and main, so both places must change together.
const char* const USAGE =
    "usage: marrowfen-balance table|levels --out DIR [--seeds N] [--jobs J] [--assets DIR]\n"
    "                         [--piece NAME]... (table) [--level PATH]... (levels)\n"
    "  table   seconds each letter takes over each mechanic piece of Prefabs/Course:\n"
    "          letter-table.csv, letter-summary.csv, letter-table.png\n"
    "  levels  every level raced by the bot, by never swapping and by random swaps:\n"
    "          level-runs.csv, level-report.csv, level-verdicts.txt, level-report.png\n"
    "  --out DIR    folder to write into (created if missing; required)\n"
    "  --seeds N    runs per letter or per level and policy (default 3)\n"
    "  --jobs J     races at a time, each in its own process (default: the machine's cores)\n"
    "  --assets DIR resources root (default: the source tree's assets/)\n";

struct Options {
    std::string command, out, assets = MARROWFEN_DEFAULT_ASSETS;
    // Zero jobs means the flag was not given, and main then fills in the core count; Parse itself
    // accepts no value below 1.
    int seeds = 3, jobs = 0;
    std::vector<std::string> only;
};

bool ParseInt(const std::string& s, int lo, int hi, int& out) {
    // from_chars stops at the first character that is not part of the number, so the pointer check
    // rejects "3x", and the error code rejects an empty or overflowing text. out may already hold
    // a value that is out of range when this returns false, so callers must not use it then.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

// An empty string when the arguments are good, else what is wrong with them.
std::string Parse(int argc, char** argv, Options& o) {
    if (argc < 2) return "a command is needed";
    o.command = argv[1];
    if (o.command != "table" && o.command != "levels") return "unknown command '" + o.command + "'";
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Every flag takes a value, so this is checked before the flag is recognised: a lone
        // "--foo" at the end is told it needs a value, not that it is unknown.
        if (i + 1 >= argc) return a + " needs a value";
        std::string v = argv[++i];
        if (a == "--out") o.out = v;
        else if (a == "--assets") o.assets = v;
        else if (a == "--seeds") {
            if (!ParseInt(v, 1, 100, o.seeds)) return "--seeds takes a number from 1 to 100, not '" + v + "'";
        } else if (a == "--jobs") {
            if (!ParseInt(v, 1, 256, o.jobs)) return "--jobs takes a number from 1 to 256, not '" + v + "'";
        } else if ((a == "--piece" && o.command == "table") || (a == "--level" && o.command == "levels")) {
            // These flags add up when repeated, while a repeated --out, --seeds, --jobs or
            // --assets keeps the last value. With the other command they fall through to the
            // unknown flag error.
            o.only.push_back(v);
        } else {
            return "unknown flag '" + a + "' for " + o.command;
        }
    }
    if (o.out.empty()) return "--out DIR is required";
    return {};
}

bool PrepareOut(const std::string& dir) {
    // create_directories also returns false when the folder already exists, so its result is
    // ignored and the error code and is_directory decide.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "marrowfen-balance: cannot make the folder %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

void Print(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    std::fflush(stdout);
}

int Table(const Options& o) {
    auto r = balance::LetterTable::Run(o.assets, o.seeds, o.jobs, o.only);
    if (r.mechanics.empty()) {
        std::fprintf(stderr, "marrowfen-balance: no mechanic pieces found under %s/Prefabs/Course\n", o.assets.c_str());
        return 1;
    }
    // A failed first write skips the second, but the chart is still tried and the summary still
    // printed; the failure shows in the exit code.
    bool ok = balance::WriteOutput(o.out, "letter-table.csv", balance::LetterTable::CsvText(r)) &&
              balance::WriteOutput(o.out, "letter-summary.csv", balance::LetterTable::SummaryCsvText(r));
    if (!balance::LetterTable::DrawChart(r, o.out + "/letter-table.png")) {
        std::fprintf(stderr, "marrowfen-balance: cannot write %s/letter-table.png\n", o.out.c_str());
        ok = false;
    }
    std::printf("letter table (%d seeds) in %s:\n", r.seeds, o.out.c_str());
    Print(balance::LetterTable::SummaryLines(r));
    return ok ? 0 : 1;
}

int Levels(const Options& o) {
    auto r = balance::LevelReport::Run(o.assets, o.seeds, o.jobs, o.only);
    // With --level given the list is never empty, so this is reached only when the main scene
    // yields no levels.
    if (r.levels.empty()) {
        std::fprintf(stderr, "marrowfen-balance: no levels found in %s/%s.json\n", o.assets.c_str(),
                     balance::LevelReport::MAIN_SCENE);
        return 1;
    }
    bool ok = balance::WriteOutput(o.out, "level-runs.csv", balance::LevelReport::RunsCsvText(r)) &&
              balance::WriteOutput(o.out, "level-report.csv", balance::LevelReport::CsvText(r)) &&
              balance::WriteOutput(o.out, "level-verdicts.txt", balance::LevelReport::VerdictText(r));
    if (!balance::LevelReport::DrawChart(r, o.out + "/level-report.png")) {
        std::fprintf(stderr, "marrowfen-balance: cannot write %s/level-report.png\n", o.out.c_str());
        ok = false;
    }
    std::printf("level report (%d seeds) in %s:\n", r.seeds, o.out.c_str());
    // The same text as level-verdicts.txt; its lines already end in newlines, which fputs does not
    // add.
    std::fputs(balance::LevelReport::VerdictText(r).c_str(), stdout);
    Print(balance::LevelReport::SummaryLines(r));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Tested before Parse, which would refuse "--help" as an unknown command. Exit codes are 0 for
    // success, 1 for a failed run or write and 2 for bad arguments.
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (std::string why = Parse(argc, argv, o); !why.empty()) {
        std::fprintf(stderr, "marrowfen-balance: %s\n%s", why.c_str(), USAGE);
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown, so at least one job is used.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Made before the races start, so an unusable folder is reported at once and not after the
    // long work.
    if (!PrepareOut(o.out)) return 1;
    return o.command == "table" ? Table(o) : Levels(o);
}
