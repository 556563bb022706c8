#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/TempDir.hpp"

namespace mf {
namespace {

// Screenshots of the real client, drawn on the virtual clock into a hidden window (SDL's
// offscreen driver in CI), kept under <build>/artifacts/ for people to look at.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* At(int x, int yFromTop) const { return &rgba[(static_cast<size_t>(yFromTop) * width + x) * 4]; }
    // How many pixels of the box (fractions of the picture, from the top left) pass `test`.
    int Count(float x0, float y0, float x1, float y1, const std::function<bool(const unsigned char*)>& test) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) n += test(At(x, y));
        return n;
    }
};

std::string Artifacts() {
    std::string dir = MARROWFEN_BINARY_DIR "/artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}

// Headless runs on a 540 x 960 screen (a quarter of the default's pixels, to keep drawing quick).
int RunClient(const std::string& args, const test::TempDir& tmp, const std::string& screen = "--screen 540x960") {
    std::string cmd = std::string(MARROWFEN_EXE) + " --headless --data-dir " + (tmp / "data").string() + " " + screen + " " + args +
                      " >" + (tmp / "out.txt").string() + " 2>&1";
    int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

Shot Load(const std::string& path) {
    Shot s;
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &s.width, &s.height, &n, 4);
    if (px) {
        s.rgba.assign(px, px + static_cast<size_t>(s.width) * s.height * 4);
        stbi_image_free(px);
    }
    return s;
}

bool NearWhite(const unsigned char* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }
bool Grey(const unsigned char* p) {
    return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 14 && p[0] > 110 && p[0] < 250;
}

// The frame of the first level_complete line of a --report file, or -1.
long long FirstCompleteFrame(const std::filesystem::path& report) {
    const std::string text = test::ReadFile(report);
    const size_t at = text.find("\"event\": \"level_complete\"");
    if (at == std::string::npos) return -1;
    const size_t line = text.rfind('\n', at);
    const size_t frame = text.find("\"frame\": ", line == std::string::npos ? 0 : line);
    return frame == std::string::npos ? -1 : std::atoll(text.c_str() + frame + 9);
}

}  // namespace

TEST(WindowedClientTest, ARaceAndItsCompletePanelAsAPlayerSeesThem) {
    // A first run without pictures finds the frame the race ends in, so that the second shot
    // falls on the complete panel, before the interstitial that follows it, whatever the level.
    test::TempDir probe;
    ASSERT_EQ(RunClient("--seed 1 --autoplay --frames 4000 --report " + (probe / "report.jsonl").string(), probe), 0)
        << test::ReadFile(probe / "out.txt");
    const long long complete = FirstCompleteFrame(probe / "report.jsonl");
    ASSERT_GT(complete, 600) << test::ReadFile(probe / "report.jsonl");
    const std::string doneFrame = std::to_string(complete + 30);

    test::TempDir tmp;
    std::string shot = Artifacts() + "/client-race.png";
    ASSERT_EQ(RunClient("--seed 1 --autoplay --frames " + doneFrame + " --screenshot " + shot +
                      " --screenshot-frame 600 --screenshot-frame " + doneFrame, tmp), 0)
        << test::ReadFile(tmp / "out.txt");
    Shot race = Load(Artifacts() + "/client-race-600.png");
    ASSERT_EQ(race.width, 540);
    ASSERT_EQ(race.height, 960);
    // The letter keys: rows of white buttons in the lower part of the screen.
    EXPECT_GT(race.Count(0, 0.62f, 1, 0.9f, NearWhite), 20000);
    // The racer (skin 0 is an off-white letter, toon-shaded to greys) fills part of the middle,
    // which the course around it (green slopes, brown walls, blue sky) does not.
    EXPECT_GT(race.Count(0.3f, 0.35f, 0.7f, 0.65f, Grey), 800);
    EXPECT_LT(race.Count(0, 0, 1, 0.2f, Grey), 2000) << "the sky and the progress bar are not grey";

    Shot done = Load(Artifacts() + "/client-race-" + doneFrame + ".png");
    ASSERT_EQ(done.width, 540);
    // "Level complete!" and the praise line: light yellow text over the course.
    auto yellowText = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] < 190; };
    EXPECT_GT(done.Count(0.1f, 0.3f, 0.9f, 0.47f, yellowText), 400);
}

TEST(WindowedClientTest, TheConsentDialogShowsOverABlackScreen) {
    test::TempDir tmp;
    std::string shot = Artifacts() + "/client-consent-ja.png";
    ASSERT_EQ(RunClient("--seed 2 --language ja --ad-consent applies --frames 100 --screenshot " + shot +
                      " --screenshot-frame 100", tmp), 0)
        << test::ReadFile(tmp / "out.txt");
    Shot s = Load(shot);
    ASSERT_EQ(s.width, 540);
    ASSERT_EQ(s.height, 960);
    auto black = [](const unsigned char* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; };
    EXPECT_GT(s.Count(0, 0, 1, 0.18f, black), 0.9 * 540 * 960 * 0.18) << "the black screen behind the dialog";
    // The dialog's card and the dark pixels of its texts on it.
    auto dark = [](const unsigned char* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; };
    auto light = [](const unsigned char* p) { return p[0] > 220 && p[1] > 220 && p[2] > 210; };
    EXPECT_GT(s.Count(0.1f, 0.25f, 0.9f, 0.45f, light), 20000);
    EXPECT_GT(s.Count(0.1f, 0.25f, 0.9f, 0.45f, dark), 500);
}

TEST(WindowedClientTest, ALandscapeWindowShowsTheGameInItsPortraitColumnWithBarsBeside) {
    // 1280 x 720: the game's 405 x 720 column spans x 437 to 842; nothing is drawn beside it.
    auto black = [](const unsigned char* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; };
    auto green = [](const unsigned char* p) { return p[1] > 180 && p[0] < 160 && p[2] < 160; };
    auto sky = [](const unsigned char* p) { return p[2] > 200 && p[0] < 180 && p[1] > 150; };
    const float left = 437.0f / 1280, right = 842.0f / 1280;

    test::TempDir tmp;
    std::string consent = Artifacts() + "/client-consent-1280x720.png";
    ASSERT_EQ(RunClient("--seed 2 --ad-consent applies --frames 100 --screenshot " + consent + " --screenshot-frame 100",
                        tmp, "--screen 1280x720"),
              0)
        << test::ReadFile(tmp / "out.txt");
    Shot c = Load(consent);
    ASSERT_EQ(c.width, 1280);
    ASSERT_EQ(c.height, 720);
    // The Accept button (green) whole inside the column, above the banner at its foot.
    EXPECT_GT(c.Count(left, 0, right, 0.85f, green), 8000) << "the Accept button";
    EXPECT_EQ(c.Count(0, 0, left - 0.01f, 1, green) + c.Count(right + 0.01f, 0, 1, 1, green), 0);

    test::TempDir tmp2;
    std::string race = Artifacts() + "/client-race-1280x720.png";
    ASSERT_EQ(RunClient("--seed 1 --autoplay --frames 600 --screenshot " + race + " --screenshot-frame 600", tmp2,
                        "--screen 1280x720"),
              0)
        << test::ReadFile(tmp2 / "out.txt");
    Shot r = Load(race);
    ASSERT_EQ(r.width, 1280);
    const int barPixels = static_cast<int>((left - 0.001f) * 1280) * 720;
    EXPECT_EQ(r.Count(0, 0, left - 0.001f, 1, black), barPixels) << "the left bar is plain";
    EXPECT_LT(r.Count(left + 0.002f, 0, right - 0.002f, 1, black), 0.01 * 400 * 720) << "the game fills its column";
    EXPECT_GT(r.Count(left, 0, right, 0.2f, sky), 0.3 * 405 * 144) << "the sky at the top of the column";
    EXPECT_GT(r.Count(left, 0.62f, right, 0.9f, NearWhite), 10000) << "the letter keys in the column";
}

// The picture and the layout of a headless run are those of its screen, with or without pictures:
// the --screen size, else the headless default; only --window sizes a window.
TEST(WindowedClientTest, AHeadlessScreenshotKeepsTheScreenSize) {
    struct Case {
        std::string screen;
        int width, height;
    } cases[] = {{"--screen 600x1000", 600, 1000}, {"", 1080, 1920}};
    for (const Case& c : cases) {
        test::TempDir tmp;
        const std::string shot = (tmp / "shot.png").string();
        ASSERT_EQ(RunClient("--seed 2 --ad-consent applies --frames 4 --screenshot " + shot + " --screenshot-frame 4", tmp,
                            c.screen),
                  0)
            << test::ReadFile(tmp / "out.txt");
        Shot s = Load(shot);
        EXPECT_EQ(s.width, c.width) << c.screen;
        EXPECT_EQ(s.height, c.height) << c.screen;
    }
}

TEST(WindowedClientTest, TheHiddenTapCodeOpensTheDebugMenu) {
    test::TempDir tmp;
    // The tap code of Settings/HiddenCommand ("1397"), on the keypad regions of a 540 x 960 screen.
    test::WriteFile(tmp / "taps.txt", "100 tap 90 160\n101 tap 450 160\n102 tap 450 800\n103 tap 90 800\n");
    std::string shot = Artifacts() + "/client-debug-menu.png";
    ASSERT_EQ(RunClient("--seed 3 --frames 130 --input " + (tmp / "taps.txt").string() + " --screenshot " + shot +
                            " --screenshot-frame 130", tmp), 0)
        << test::ReadFile(tmp / "out.txt");
    Shot s = Load(shot);
    ASSERT_EQ(s.width, 540);
    // Its buttons: light cards across the middle of the screen, over the dimmed game.
    auto card = [](const unsigned char* p) { return p[0] > 205 && p[1] > 210 && p[2] > 220 && p[0] < 240; };
    EXPECT_GT(s.Count(0.05f, 0.48f, 0.95f, 0.77f, card), 40000);
    // Its texts (versions, test groups): white glyphs at the top left.
    auto glyph = [](const unsigned char* p) { return p[0] > 190 && p[1] > 190 && p[2] > 190; };
    EXPECT_GT(s.Count(0.05f, 0.05f, 0.6f, 0.4f, glyph), 400);
}

}  // namespace mf
