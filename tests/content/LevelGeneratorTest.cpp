// The level generator is the one source of the level templates and the course pieces it owns:
// regenerating them into a fresh folder gives the checked-in files byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = MARROWFEN_SOURCE_DIR;

// Files under `root`/`folder`, relative to `root`.
std::set<std::string> JsonFiles(const fs::path& root, const std::string& folder) {
    std::set<std::string> files;
    if (!fs::exists(root / folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root / folder))
        if (e.path().extension() == ".json") files.insert(fs::relative(e.path(), root).string());
    return files;
}

bool SaysGenerated(const fs::path& file) {
    return mf::test::ReadFile(file).find("\"generated\": \"written by tools/content/make_levels.py") != std::string::npos;
}

TEST(LevelGenerator, RegeneratingGivesTheCheckedInFilesExactly) {
    mf::test::TempDir out;
    std::string cmd = "python3 " + (SOURCE / "tools/content/make_levels.py").string() + " --out " + out.str() +
                      " > " + (out / "generator.log").string() + " 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << mf::test::ReadFile(out / "generator.log");

    std::set<std::string> made;
    for (const char* folder : {"assets/Prefabs/Levels", "assets/Prefabs/Course"})
        for (const auto& f : JsonFiles(out.path(), folder)) made.insert(f);
    ASSERT_GT(made.size(), 30u);  // every level and the generated pieces
    for (const auto& f : made) {
        ASSERT_TRUE(fs::exists(SOURCE / f)) << f << " is generated but not checked in";
        EXPECT_EQ(mf::test::ReadFile(out / f), mf::test::ReadFile(SOURCE / f))
            << f << " differs from what tools/content/make_levels.py writes: change the generator, not the file";
        EXPECT_TRUE(SaysGenerated(SOURCE / f)) << f;
        // The rival's pace of a level is the generator's, never the component's default.
        if (f.rfind("assets/Prefabs/Levels/", 0) == 0) {
            EXPECT_NE(mf::test::ReadFile(SOURCE / f).find("\"nomalSpeed\""), std::string::npos) << f;
        }
    }
    // A checked-in file that says it is generated, but that the generator no longer writes.
    for (const char* folder : {"assets/Prefabs/Levels", "assets/Prefabs/Course"})
        for (const auto& f : JsonFiles(SOURCE, folder)) {
            if (SaysGenerated(SOURCE / f)) {
                EXPECT_TRUE(made.count(f)) << f << " is no longer generated";
            }
        }
}

}  // namespace
