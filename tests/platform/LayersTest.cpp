// The engine layer stands on its own: nothing under src/platform names a header of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;
    int line;
    std::string header;
};

std::vector<Include> QuotedIncludes(const fs::path& root) {
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n)
            if (std::smatch m; std::regex_search(text, m, include))
                found.push_back({fs::relative(entry.path(), root.parent_path()).string(), n, m[1]});
    }
    return found;
}

// A header of the engine layer: under platform/, or beside the including file inside it.
bool InEngineLayer(const fs::path& srcRoot, const Include& inc) {
    if (inc.header.rfind("platform/", 0) == 0) return inc.header.find("..") == std::string::npos;
    fs::path beside = (srcRoot / inc.file).parent_path() / inc.header;
    auto platform = fs::weakly_canonical(srcRoot / "platform").string() + "/";
    return fs::exists(beside) && fs::weakly_canonical(beside).string().rfind(platform, 0) == 0;
}

TEST(Layers, TheEngineLayerIncludesNoGameHeader) {
    const fs::path src = MARROWFEN_SOURCE_DIR "/src";
    const auto includes = QuotedIncludes(src / "platform");
    ASSERT_GT(includes.size(), 100u);  // the scan reads the layer's files
    for (const auto& inc : includes)
        EXPECT_TRUE(InEngineLayer(src, inc)) << inc.file << ":" << inc.line << " includes \"" << inc.header
                                             << "\", which is not a header of the engine layer";
}

}  // namespace
