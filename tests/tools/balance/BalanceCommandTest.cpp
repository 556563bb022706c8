/*
 * Runs the built balance tool as a separate process and judges it as a user would: by exit status,
 * terminal text and the files it leaves. A helper starts the tool through the shell and collects
 * its output, and another cuts text into lines for the checks on CSV files. Each test works in its
 * own temporary folder, and the charts are decoded to prove that they are real images.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "balance/LevelReport.hpp"
#include "support/TempDir.hpp"

namespace {

const std::string TOOL = MARROWFEN_BINARY_DIR "/tools/balance/marrowfen-balance";

// The status stays -1 when the tool could not be started or did not exit normally, so a crash
// matches neither 0 nor 2.
struct Ran {
    int status = -1;
    std::string out;  // stdout and stderr
};

Ran RunTool(const std::string& args) {
    Ran r;
    // The shell joins stderr to stdout, so usage text, progress and figures can be searched in one
    // string. It also splits the arguments at spaces.
    std::FILE* p = popen((TOOL + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reading goes on to the end of the output before pclose, so the tool cannot block on a full
    // pipe while we wait for its exit.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int s = pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A newline at the end of the text adds no empty line, so the size is the number of rows.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(BalanceCommand, BadArgumentsGetTheUsageAndWriteNothing) {
    mf::test::TempDir dir;
    const std::string x = (dir / "out").string();
    // Among the cases are no command at all, a missing folder, an option without its value, zero
    // seeds, a table option given to levels, and an unknown command.
    for (std::string args : {std::string(), std::string("table"), std::string("levels --seeds 3"), std::string("table --out"),
                             "table --out " + x + " --seeds 0", "levels --out " + x + " --piece Ice",
                             "report --out " + x}) {
        Ran r = RunTool(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("usage: marrowfen-balance"), std::string::npos) << args << "\n" << r.out;
        EXPECT_FALSE(std::filesystem::exists(x)) << args;
    }
}

// The whole command on one piece: the table, its summary and its chart land in the out folder,
// the progress line and the figures reach the terminal.
TEST(BalanceCommand, TableOfOnePieceWritesItsFiles) {
    mf::test::TempDir dir;
    // Neither of the two nested folders exists yet, so the tool has to create the whole path.
    std::string out = (dir / "new/folder").string();
    Ran r = RunTool("table --out " + out + " --piece Pool-20 --seeds 2 --jobs 3");
    ASSERT_EQ(r.status, 0) << r.out;
    // 26 letters times 2 seeds make 52 runs.
    EXPECT_NE(r.out.find("letter table: 52/52"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Pool-20 (section): best "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("best letters differ between mechanics: no"), std::string::npos) << r.out;

    auto table = Lines(mf::test::ReadFile(out + "/letter-table.csv"));
    // One header and a row per letter.
    ASSERT_EQ(table.size(), 27u);
    for (size_t i = 1; i < table.size(); ++i) {
        // Seven commas make eight columns: piece, kind, letter, two seeds, mean, unfinished runs
        // and the ratio to the best.
        EXPECT_EQ(std::count(table[i].begin(), table[i].end(), ','), 7) << table[i];
        // rfind from position 0 tests for a prefix. Row 1 is A and row 26 is Z, so the order is
        // checked too.
        EXPECT_EQ(table[i].rfind("Pool-20,section," + std::string(1, static_cast<char>('A' + i - 1)) + ",", 0), 0u)
            << table[i];
    }
    auto summary = Lines(mf::test::ReadFile(out + "/letter-summary.csv"));
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_NE(summary[1].find(",yes"), std::string::npos) << summary[1];

    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load((out + "/letter-table.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_GT(w, 26 * 40);
    EXPECT_GT(h, 60);
    stbi_image_free(png);
}

TEST(BalanceCommand, LevelsOfOneLevelWritesReportVerdictAndChart) {
    mf::test::TempDir dir;
    Ran r = RunTool("levels --out " + dir.str() + " --level Prefabs/Levels/_level0 --seeds 1 --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out;
    // One level, one seed and three policies make 3 runs.
    EXPECT_NE(r.out.find("level report: 3/3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bot    win rate"), std::string::npos) << r.out;
    auto report = Lines(mf::test::ReadFile(dir / "level-report.csv"));
    ASSERT_EQ(report.size(), 4u);
    EXPECT_EQ(report[1].rfind("Prefabs/Levels/_level0,bot,1,", 0), 0u);
    EXPECT_EQ(report[2].rfind("Prefabs/Levels/_level0,never,1,", 0), 0u);
    EXPECT_EQ(report[3].rfind("Prefabs/Levels/_level0,random,1,", 0), 0u);
    auto verdicts = Lines(mf::test::ReadFile(dir / "level-verdicts.txt"));
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].rfind("Prefabs/Levels/_level0: ", 0), 0u);
    EXPECT_NE(r.out.find(verdicts[0]), std::string::npos);
    EXPECT_EQ(Lines(mf::test::ReadFile(dir / "level-runs.csv")).size(), 4u);
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load((dir / "level-report.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    stbi_image_free(png);
    EXPECT_EQ(w, balance::LevelReport::CHART_WIDTH) << "the chart is drawn at page width, not scaled down to it";
    // The verdict depends on how the level is tuned, so the flagged line is expected only when the
    // verdict is not ok.
    if (verdicts[0].find(": ok") == std::string::npos) {
        EXPECT_NE(r.out.find("flagged: 1 levels: _level0"), std::string::npos) << r.out;
    }
}

}  // namespace
