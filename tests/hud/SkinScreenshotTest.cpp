// Patterned skins as a player sees them: tools/content/skin_screenshots.sh runs the real client
// into a hidden window, and the pictures it keeps under <build>/artifacts/skins show both colours
// of each pattern on the racer and on the surprise panel's stage, so the paint over the letters
// is drawn in front of them, not hidden inside.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mf {
namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // How many pixels of the box (fractions of the picture, from the top left) pass `test`.
    int Count(float x0, float y0, float x1, float y1, const std::function<bool(const unsigned char*)>& test) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
                n += test(&rgba[(static_cast<size_t>(y) * width + x) * 4]);
        return n;
    }
};

Shot Load(const std::string& path) {
    Shot s;
    int n = 0;
    if (unsigned char* px = stbi_load(path.c_str(), &s.width, &s.height, &n, 4)) {
        s.rgba.assign(px, px + static_cast<size_t>(s.width) * s.height * 4);
        stbi_image_free(px);
    }
    return s;
}

bool Red(const unsigned char* p) { return p[0] > 120 && p[1] < 80 && p[2] < 100; }
bool Dark(const unsigned char* p) { return p[0] < 50 && p[1] < 50 && p[2] < 60; }
// The white parts, toon-shaded: light and without the tint of the sky, the stage or the texts.
bool Light(const unsigned char* p) {
    return p[0] > 130 && p[2] > 130 && std::abs(p[0] - p[1]) < 20 && std::abs(p[0] - p[2]) < 25;
}

TEST(SkinScreenshotTest, CandyAndCheckerShowBothColoursOfTheirPatterns) {
    const std::string out = MARROWFEN_BINARY_DIR "/artifacts/skins";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::string cmd = "MARROWFEN='" MARROWFEN_EXE "' '" MARROWFEN_SOURCE_DIR
                            "/tools/content/skin_screenshots.sh' '" + out + "' 4 7 >'" + out + ".txt' 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "see " << out << ".txt";

    struct Case {
        const char* file;
        bool (*pattern)(const unsigned char*);
    } cases[] = {{"skin-4-race.png", Red}, {"skin-4-panel.png", Red},
                 {"skin-7-race.png", Dark}, {"skin-7-panel.png", Dark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Shot s = Load(out + "/" + c.file);
        ASSERT_EQ(s.width, 540);
        ASSERT_EQ(s.height, 960);
        // The middle of the picture, where the racer rolls and the panel's stage turns.
        EXPECT_GT(s.Count(0.2f, 0.35f, 0.8f, 0.65f, c.pattern), 500);
        EXPECT_GT(s.Count(0.2f, 0.35f, 0.8f, 0.65f, Light), 150);
    }
    // Each pattern's own colour belongs to its skin only.
    EXPECT_LT(Load(out + "/skin-4-panel.png").Count(0.2f, 0.35f, 0.8f, 0.65f, Dark), 50);
    EXPECT_LT(Load(out + "/skin-7-panel.png").Count(0.2f, 0.35f, 0.8f, 0.65f, Red), 50);
}

}  // namespace
}  // namespace mf
