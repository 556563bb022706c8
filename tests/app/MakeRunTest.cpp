// A newcomer's `make run` on a machine without a display: the bot plays a bounded run headless,
// the terminal shows a first line that says so, one line per level and a summary, and the log
// lines go to the log file in the data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace mf::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(MakeRunTest, WithoutADisplayTheBotPlaysTenLevelsAndSaysWhereEverythingIs) {
    TempDir home;
    const std::string out = (home / "terminal.txt").string();
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + home.str() +
                            "' bash '" MARROWFEN_SOURCE_DIR "/scripts/run.sh' '" MARROWFEN_EXE "' >'" + out + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadFile(out);
    const auto lines = Lines(ReadFile(out));
    ASSERT_EQ(lines.size(), 12u) << ReadFile(out);
    EXPECT_NE(lines[0].find("no display found"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("make run ARGS="), std::string::npos) << lines[0];
    const std::string log = (home / "marrowfen/marrowfen.log").string();
    EXPECT_NE(lines[0].find(log), std::string::npos) << lines[0];
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(lines[i].rfind("autoplay: level " + std::to_string(i) + " ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[11].rfind("autoplay: 10 levels played, ", 0), 0u) << lines[11];
    EXPECT_NE(lines[11].find("save folder " + (home / "marrowfen").string()), std::string::npos) << lines[11];
    // The log lines themselves, texts unchanged, are in the file.
    const std::string logText = ReadFile(log);
    EXPECT_NE(logText.find("I headless host: ran "), std::string::npos);
    EXPECT_NE(logText.find("I MaxSdk.ShowInterstitial"), std::string::npos);
}

}  // namespace
}  // namespace mf::test
