// What a player sees of a race, measured in pictures the real client draws into a hidden window
// on the virtual clock (the same seed gives the same frames): the racer large enough to read its
// letter, the rival in sight or marked at the edge, and a jump goal whose frames are never one
// flat colour (a camera inside the racer's body) and that shows the cups' figures and the payout.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/FieldContext.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Pixels passing `test` in the rows between the fractions y0 and y1 of the height (from the top).
    int Count(float y0, float y1, const std::function<bool(const unsigned char*)>& test) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = 0; x < width; ++x) n += test(At(x, y));
        return n;
    }
};

Picture Load(const std::filesystem::path& path) {
    Picture p;
    int n = 0;
    if (unsigned char* px = stbi_load(path.c_str(), &p.width, &p.height, &n, 4)) {
        p.rgba.assign(px, px + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(px);
    }
    return p;
}

// The racer's skin-0 body: light and colourless (the course is green, brown, blue or sand).
bool Body(const unsigned char* p) {
    int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
    return lo > 140 && hi - lo < 30;
}
// The rival's violet, on its sphere and on its mark.
bool Rival(const unsigned char* p) { return p[2] > 100 && p[2] - p[1] > 60 && p[0] < 0.8 * p[2] && p[1] < 0.7 * p[2]; }
// The dark violet edge of the cups' figures and of the payout.
bool FigureEdge(const unsigned char* p) {
    return std::abs(p[0] - 64) < 18 && std::abs(p[1] - 46) < 18 && std::abs(p[2] - 102) < 18;
}

// The tallest stretch of rows in the play area (under the bars, above the keys) that hold the
// racer's body, allowing small gaps between its blocks; in pixels.
int BodyHeight(const Picture& p) {
    int best = 0, run = 0, gap = 0;
    for (int y = static_cast<int>(0.1f * p.height); y < static_cast<int>(0.64f * p.height); ++y) {
        int n = 0;
        for (int x = static_cast<int>(0.15f * p.width); x < static_cast<int>(0.85f * p.width); ++x) n += Body(p.At(x, y));
        if (n >= 4) {
            run += 1 + gap;
            gap = 0;
            best = std::max(best, run);
        } else if (++gap > 6) {
            run = gap = 0;
        }
    }
    return best;
}

// The share of the picture (under the bars, above the banner) taken by its commonest colour.
float FlatShare(const Picture& p) {
    std::map<int, int> counts;
    int total = 0;
    for (int y = static_cast<int>(0.16f * p.height); y < static_cast<int>(0.9f * p.height); y += 2)
        for (int x = 0; x < p.width; x += 2) {
            const unsigned char* c = p.At(x, y);
            ++counts[(c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16)];
            ++total;
        }
    int most = 0;
    for (auto& [colour, n] : counts) most = std::max(most, n);
    return total ? static_cast<float>(most) / static_cast<float>(total) : 1.0f;
}

// One headless run of the client at level number `level` of list B, at 540 x 960, with
// pictures of the given frames; the report's lines.
std::vector<Json> RunClient(const std::filesystem::path& out, int level, const std::vector<int>& frames) {
    std::filesystem::create_directories(out / "data");
    std::ofstream(out / "server.json") << R"({"parameters": {"TestGroup3": {"defaultValue": "LvBundle_B"}}})";
    std::ofstream(out / "data" / "saveData.json") << "{\"levelIndex\":" << level << "}\n";
    std::ostringstream cmd;
    cmd << "SDL_AUDIODRIVER=dummy '" << MARROWFEN_EXE << "' --headless --seed 1 --screen 540x960 --autoplay --data-dir '"
        << (out / "data").string() << "' --remote-config '" << (out / "server.json").string() << "' --report '"
        << (out / "report.jsonl").string() << "' --frames " << (frames.back() + 1) << " --screenshot '"
        << (out / "shot.png").string() << "'";
    for (int f : frames) cmd << " --screenshot-frame " << f;
    cmd << " >'" << (out / "log.txt").string() << "' 2>&1";
    int raw = std::system(cmd.str().c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd.str();
    std::vector<Json> rows;
    std::ifstream in(out / "report.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) rows.push_back(Json::parse(line));
    return rows;
}

Picture Frame(const std::filesystem::path& out, int frame) {
    return Load(out / ("shot-" + std::to_string(frame) + ".png"));
}

const std::filesystem::path ARTIFACTS = MARROWFEN_BINARY_DIR "/artifacts/look";

TEST(LookScreenshotTest, TheRacerIsLargeAndTheRivalInSightOrMarkedThroughTheRace) {
    const auto out = ARTIFACTS / "race";
    std::filesystem::remove_all(out);
    const std::vector<int> frames{300, 600, 900, 1200};
    RunClient(out, 0, frames);
    for (int f : frames) {
        SCOPED_TRACE("frame " + std::to_string(f));
        Picture p = Frame(out, f);
        ASSERT_EQ(p.height, 960);
        // A sixth of the picture's height: the 5 x 7 letter then has blocks of about 20 pixels.
        EXPECT_GE(BodyHeight(p), p.height / 6);
        // The rival itself or its mark, in the play area (the bars above are left out).
        EXPECT_GE(p.Count(0.16f, 0.62f, Rival), 500);
    }
}

TEST(LookScreenshotTest, TheJumpGoalIsNeverOneFlatColourAndShowsTheCupsFiguresAndThePayout) {
    // B/Level-05 ends in the jump over the cups; a first run finds the frame the race ends in.
    const auto probe = ARTIFACTS / "cups-probe";
    std::filesystem::remove_all(probe);
    int end = 0;
    for (const auto& row : RunClient(probe, 4, {2400}))
        if (row["event"] == "level_complete") end = row["frame"];
    ASSERT_GT(end, 200);
    // The last three seconds: the jump (it comes some 175 frames before the end), the goal
    // camera over the cups, the landing and the payout, which takes the last few frames.
    std::vector<int> frames;
    for (int f = end - 180; f < end - 2; f += 12) frames.push_back(f);
    frames.push_back(end - 2);
    const auto out = ARTIFACTS / "cups";
    std::filesystem::remove_all(out);
    RunClient(out, 4, frames);
    for (int f : frames) {
        SCOPED_TRACE("frame " + std::to_string(f) + " of a race ending at " + std::to_string(end));
        Picture p = Frame(out, f);
        ASSERT_EQ(p.height, 960);
        EXPECT_LT(FlatShare(p), 0.5f);
        // Once the goal camera has the field in view: the cups' figures, then the payout.
        if (f >= end - 120) {
            EXPECT_GE(p.Count(0.16f, 0.9f, FigureEdge), 300);
        }
    }
}

}  // namespace
}  // namespace mf::test
