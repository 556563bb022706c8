// Where the build line of the debug menu comes from, and the build step that writes it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "diagnostics/BuildVersion.hpp"
#include "platform/assets/Resources.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

// Checks which folder wins when BuildVersion::Load looks for its text, using two temporary
// folders, then runs the real CMake script and compares its output with git's.
class BuildVersionTest : public EngineFixture {
protected:
    TempDir assets;
    TempDir generated;
};

TEST_F(BuildVersionTest, TheResourcesRootComesFirstThenTheGeneratedResources) {
    engine.AddModule<Resources>(assets.str());
    EXPECT_EQ(Orbel::BuildVersion::Load(engine, ""), std::nullopt);
    // Neither folder holds the file yet, so the result is nullopt, not an empty string.
    EXPECT_EQ(Orbel::BuildVersion::Load(engine, generated.str()), std::nullopt);

    WriteFile(generated.path() / "Orbel/buildVersion.txt", "0123abcd\n");
    // The trailing newline is dropped: "0123abcd\n" on disk loads as "0123abcd".
    EXPECT_EQ(Orbel::BuildVersion::Load(engine, generated.str()), "0123abcd");
    // The generated file stays in place, so the next check proves precedence, not just a fallback.
    WriteFile(assets.path() / "Orbel/buildVersion.txt", "release-7");
    EXPECT_EQ(Orbel::BuildVersion::Load(engine, generated.str()), "release-7");
}

TEST_F(BuildVersionTest, TheBuildStepWritesTheCommitOfTheCheckout) {
    auto out = generated.path() / "Orbel/buildVersion.txt";
    // CMake needs the -D definitions before -P, or the script does not see them.
    std::string cmd = "cmake -DSOURCE_DIR='" MARROWFEN_SOURCE_DIR "' -DOUTPUT='" + out.string() +
                      "' -P '" MARROWFEN_SOURCE_DIR "/src/diagnostics/WriteBuildVersion.cmake' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto head = generated.path() / "head.txt";
    std::string git = "git -C '" MARROWFEN_SOURCE_DIR "' rev-parse HEAD > '" + head.string() + "' 2>/dev/null";
    if (std::system(git.c_str()) != 0) GTEST_SKIP() << "no git checkout here";
    // Compares whole files, so the script must keep the newline git prints after the hash.
    EXPECT_EQ(ReadFile(out), ReadFile(head));

    // Outside a checkout the resource goes, and the build line stays empty.
    std::string none = "cmake -DSOURCE_DIR='" + generated.str() + "' -DOUTPUT='" + out.string() +
                       "' -P '" MARROWFEN_SOURCE_DIR "/src/diagnostics/WriteBuildVersion.cmake' >/dev/null 2>&1";
    // The first run's output is still there, so the script has to delete it, not merely skip
    // writing.
    ASSERT_EQ(std::system(none.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace mf::test
