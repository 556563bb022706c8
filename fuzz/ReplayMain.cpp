// Feeds every file of the given folders (or the given files) to one fuzz target once, in name
// order: the corpora as regression tests in builds without libFuzzer.
//   fuzz_replay TARGET CORPUS_FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Every target's entry point, renamed after the target for this program.
#define MF_FUZZ_TARGET(name) extern "C" int MarrowfenFuzz_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef MF_FUZZ_TARGET

namespace fs = std::filesystem;

using Entry = int (*)(const uint8_t*, size_t);

static const std::map<std::string, Entry> TARGETS = {
#define MF_FUZZ_TARGET(name) {#name, &MarrowfenFuzz_##name},
#include "FuzzTargets.inc"
#undef MF_FUZZ_TARGET
};

static bool Replay(Entry target, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", file.string().c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that reads past its end show under a sanitizer.
    auto* data = new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)];
    std::copy(bytes.begin(), bytes.end(), data);
    target(data, bytes.size());
    delete[] data;
    return true;
}

int main(int argc, char** argv) {
    auto target = argc >= 3 ? TARGETS.find(argv[1]) : TARGETS.end();
    if (target == TARGETS.end()) {
        std::string names;
        for (const auto& [name, _] : TARGETS) names += " " + name;
        std::fprintf(stderr, "usage: %s TARGET CORPUS_FOLDER_OR_FILE...\ntargets:%s\n", argv[0], names.c_str());
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        fs::path p(argv[i]);
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& entry : fs::directory_iterator(p, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", p.string().c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs found\n");
        return 2;
    }
    size_t replayed = 0;
    for (const fs::path& f : files) {
        if (!Replay(target->second, f)) return 1;
        ++replayed;
    }
    std::printf("replay: %zu inputs of %s ran without a failure\n", replayed, target->first.c_str());
    return 0;
}
