// ab-export DIR --out OUT: every install's analytics of an experiment folder merged into one
// SQLite store (OUT/events.db) and written as newline-delimited JSON (OUT/events.ndjson,
// OUT/user_properties.ndjson), for SQL over all installs at once (ab-report --sql prints the
// queries) and for loading into a warehouse.
#include <cstdio>
#include <filesystem>
#include <string>

#include "ExperimentExport.hpp"

namespace {

// The stream is a parameter because requested help goes to stdout, while the same text after a bad
// command line goes to stderr.
void Usage(FILE* to) {
    std::fprintf(to,
                 "usage: ab-export DIR --out OUT\n"
                 "  DIR        a folder of install folders, each with its analytics.db (ab-simulate --out)\n"
                 "  --out OUT  the folder for events.db, events.ndjson and user_properties.ndjson;\n"
                 "             existing files there are never overwritten\n");
}

// Returns 2 so that main can report and leave in one statement. That code stands for bad arguments
// or a missing folder; an export that finds nothing readable or cannot write ends with 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ab-export: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--out") {
            // Checked before ++i steps onto the folder name, which would otherwise run past the
            // arguments. If --out is repeated, the last one counts.
            if (i + 1 >= argc) return Fail("--out needs a folder");
            out = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            Usage(stderr);
            return Fail("unknown flag " + arg);
        } else if (folder.empty()) {
            folder = arg;
        } else {
            return Fail("one folder only; '" + arg + "' is a second");
        }
    }
    if (folder.empty() || out.empty()) {
        Usage(stderr);
        return Fail("DIR and --out are needed");
    }
    std::error_code ec;
    // With an error code passed in, is_directory returns false instead of throwing, so a path that
    // cannot be examined ends here too.
    if (!std::filesystem::is_directory(folder, ec)) return Fail(folder + ": no such folder");

    const auto exported = Marrowfen::Ab::ExperimentExport::Load(folder);
    const auto summary = exported.Summary();
    // Installs that could not be read are only reported; the rest are still exported and the exit
    // code can still be 0.
    for (const auto& why : summary.unreadable) std::fprintf(stderr, "ab-export: left out: %s\n", why.c_str());
    if (summary.installs == 0) {
        std::fprintf(stderr, "ab-export: %s holds no readable install\n", folder.c_str());
        return 1;
    }
    // Created only once there is something to export, so a run without readable installs leaves no
    // new folder behind.
    std::filesystem::create_directories(out, ec);
    const std::string db = (std::filesystem::path(out) / "events.db").string();
    if (auto error = exported.WriteDatabase(db)) {
        std::fprintf(stderr, "ab-export: %s\n", error->message.c_str());
        return 1;
    }
    // Runs after the database is written, so an error here ends the program with events.db already
    // in place.
    if (auto error = exported.WriteNdjson(out)) {
        std::fprintf(stderr, "ab-export: %s\n", error->message.c_str());
        return 1;
    }
    std::printf("installs: %zu, events: %zu, user properties: %zu\n", summary.installs, summary.events,
                summary.properties);
    std::printf("wrote %s, %s/events.ndjson, %s/user_properties.ndjson\n", db.c_str(), out.c_str(), out.c_str());
    return 0;
}
