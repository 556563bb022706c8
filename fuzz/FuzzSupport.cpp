/*
 * Gives the fuzz targets a scratch folder, made on the first ScratchFolder call, and ends the
 * process through Violation when a check or a scratch write fails.
 */
#include "FuzzSupport.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.hpp"

namespace mf::fuzz {

namespace fs = std::filesystem;

namespace {

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "marrowfen-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
        if (!mkdtemp(pattern.data())) {
            std::perror("marrowfen fuzz: cannot make a scratch folder");
            std::abort();
        }
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

}  // namespace

const std::string& ScratchFolder() {
    static Scratch scratch;
    return scratch.path;
}

std::string ScratchPath(const std::string& relative) {
    fs::path full = fs::path(ScratchFolder()) / relative;
    // An error is dropped here; a write into a folder that could not be made fails in
    // WriteScratchFile.
    std::error_code ec;
    fs::create_directories(full.parent_path(), ec);
    return full.string();
}

void WriteScratchFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Violation("cannot write the scratch file " + path);
}

void SilenceLog() {
    Log::ExchangeSink([](const LogEntry&) {});
}

void Violation(const std::string& what) {
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    // abort lets libFuzzer report the input as a crash; static destructors do not run, so the
    // scratch folder stays.
    std::abort();
}

}  // namespace mf::fuzz
