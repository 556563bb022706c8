// The layers stand in one order: nothing under src/platform names a header of the game, and the
// folders below the level flow (the race, the play screen, diagnostics) name none of app/, which
// reaches them through the outcomes and host interfaces they declare.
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

// Names a header of `folder` of src: from the src root, or as a path beside the including file.
bool NamesFolder(const fs::path& srcRoot, const Include& inc, const std::string& folder) {
    if (inc.header.rfind(folder + "/", 0) == 0) return true;
    fs::path beside = (srcRoot / inc.file).parent_path() / inc.header;
    auto under = fs::weakly_canonical(srcRoot / folder).string() + "/";
    return fs::exists(beside) && fs::weakly_canonical(beside).string().rfind(under, 0) == 0;
}

TEST(Layers, FoldersBelowTheLevelFlowIncludeNoAppHeader) {
    const fs::path src = MARROWFEN_SOURCE_DIR "/src";
    for (const char* folder : {"race", "hud", "diagnostics"}) {
        SCOPED_TRACE(folder);
        const auto includes = QuotedIncludes(src / folder);
        ASSERT_GT(includes.size(), 10u);  // the scan reads the folder's files
        for (const auto& inc : includes)
            EXPECT_FALSE(NamesFolder(src, inc, "app"))
                << inc.file << ":" << inc.line << " includes \"" << inc.header
                << "\", a header of the level flow (app/), which sits above " << folder << "/";
    }
}

}  // namespace
