// The keys file's values stay secret: a run with recognisable keys plays several levels, opens
// the debug menu and the mediation debugger, and no output, stored row, file or label holds a
// key or a piece of one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ads/SecretConfig.hpp"
#include "app/Core.hpp"
#include "persistence/JsonRecord.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "security/ChildRun.hpp"
#include "support/HostedGame.hpp"
#include "security/LeftBehind.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

// One recognisable value per field of the keys file.
Orbel::SecretConfig FakeKeys() {
    Orbel::SecretConfig keys;
    keys.maxSdkKey = "FAKEKEY-7f3a9c-sdk-51c0e2d94b7a06";
    keys.maxInterstitialAdUnitIdAndroid = "FAKEKEY-7f3a9c-inter-a-8e21d0c7";
    keys.maxInterstitialAdUnitIdIos = "FAKEKEY-7f3a9c-inter-i-3b9f6a14";
    keys.maxRewardedAdUnitIdAndroid = "FAKEKEY-7f3a9c-reward-a-d45e7c02";
    keys.maxRewardedAdUnitIdIos = "FAKEKEY-7f3a9c-reward-i-06ab93f8";
    keys.maxBannerAdUnitIdAndroid = "FAKEKEY-7f3a9c-banner-a-9c7e1b5d";
    keys.maxBannerAdUnitIdIos = "FAKEKEY-7f3a9c-banner-i-2f48d6e0";
    keys.tenjinApiKey = "FAKEKEY-7f3a9c-attrib-e7b2c95a1d";
    return keys;
}

// What must appear nowhere: each value, a 12-character piece from its middle, and the prefix
// they share.
std::vector<std::string> Needles() {
    std::vector<std::string> out{"FAKEKEY", "7f3a9c"};
    Orbel::SecretConfig keys = FakeKeys();
    struct Collect {
        std::vector<std::string>& out;
        void operator()(const char*, std::optional<std::string>& value) {
            out.push_back(*value);
            out.push_back(value->substr(value->size() / 2 - 6, 12));
        }
    } collect{out};
    keys.Fields(collect);
    return out;
}

// The first needle that `haystack` holds, or an empty text.
std::string Leak(const std::string& haystack) {
    for (const std::string& needle : Needles())
        if (haystack.find(needle) != std::string::npos) return needle;
    return "";
}

// The hidden tap code of the shipped settings ("1397") on a 1080 x 1920 screen, then the
// menu's mediation-debugger button.
std::string MenuScript(long long at) {
    auto f = [at](long long d) { return std::to_string(at + d); };
    return f(0) + " tap 180 320\n" + f(1) + " tap 900 320\n" + f(2) + " tap 900 1600\n" + f(3) +
           " tap 180 1600\n" + f(20) + " click GameManager/Core/Canvas/DebugMenu/Visible/MediationDebuggerButton\n";
}

class SdkKeysTest : public ::testing::Test {
protected:
    SdkKeysTest() {
        WriteFile(tmp / "keys.json", Orbel::JsonRecord::ToJson(FakeKeys()));
        // The menu stays open; its win button ends levels that the bot has not finished by then.
        std::string script = MenuScript(400) + "700 click HouseAdCanvas/Debugger/Close\n";
        for (long long frame = 1500; frame < RUN_FRAMES - 600; frame += 1500)
            script += std::to_string(frame) + " click GameManager/Core/Canvas/DebugMenu/Visible/LevelCompleteButton\n";
        WriteFile(tmp / "input.txt", script + MenuScript(RUN_FRAMES - 300));
    }

    // Long enough for three races with the placements between them.
    static constexpr long long RUN_FRAMES = 60 * 200;
    TempDir tmp;
};

TEST_F(SdkKeysTest, NoOutputFileOrDatabaseRowOfARunHoldsAKey) {
    ChildRun run(tmp / "out");
    run.environment[Orbel::SecretConfig::KEYS_FILE_VARIABLE] = (tmp / "keys.json").string();
    std::filesystem::path data = tmp / "data";
    ASSERT_EQ(run.Run({"--headless", "--seed", "3", "--frames", std::to_string(RUN_FRAMES), "--autoplay", "--data-dir",
                       data.string(), "--report", (tmp / "report.jsonl").string(), "--log-file",
                       (tmp / "run.log").string(), "--input", (tmp / "input.txt").string()}),
              0)
        << run.Stderr();

    std::string log = ReadFile(tmp / "run.log");
    // The keys were in use: the file was read, the ad network started with them and levels ran.
    EXPECT_NE(log.find("SecretConfig.Load asset found."), std::string::npos);
    EXPECT_NE(log.find("Show MediationDebuger"), std::string::npos);
    EXPECT_NE(log.find("MaxSdk.ShowInterstitial"), std::string::npos);
    std::string report = ReadFile(tmp / "report.jsonl");
    size_t levels = 0;
    for (size_t p = report.find("level_complete"); p != std::string::npos; p = report.find("level_complete", p + 1))
        ++levels;
    EXPECT_GE(levels, 3u) << report;

    EXPECT_EQ(Leak(run.Stdout()), "");
    EXPECT_EQ(Leak(run.Stderr()), "");
    EXPECT_EQ(Leak(log), "");
    EXPECT_EQ(Leak(report), "");
    auto files = LeftBehind::Files(data);
    EXPECT_GE(files.size(), 3u);  // save file, prefs, analytics database at least
    for (const auto& [name, bytes] : files) EXPECT_EQ(Leak(bytes), "") << name;
    auto cells = LeftBehind::Cells(data / "analytics.db");
    EXPECT_FALSE(cells.empty());
    for (const DatabaseCell& cell : cells) EXPECT_EQ(Leak(cell.value), "") << cell.table << "." << cell.column;
}

TEST_F(SdkKeysTest, NoLabelOrLogLineShowsAKeyWithTheMenuAndTheDebuggerOpen) {
    // The keys file is read at boot, a few frames into the run.
    struct KeysFileVariable {
        explicit KeysFileVariable(const std::string& path) { setenv(Orbel::SecretConfig::KEYS_FILE_VARIABLE, path.c_str(), 1); }
        ~KeysFileVariable() { unsetenv(Orbel::SecretConfig::KEYS_FILE_VARIABLE); }
    } variable((tmp / "keys.json").string());
    LogCapture log;
    HostedGame game;
    ASSERT_TRUE(game.Start({"--headless", "--seed", "3", "--autoplay", "--data-dir", (tmp / "data").string(), "--input",
                            (tmp / "input.txt").string()}))
        << game.error;

    const std::string sdkKey = *FakeKeys().maxSdkKey;
    bool sawDebugger = false, sawMenu = false;
    while (game.frame() < RUN_FRAMES) {
        game.Step(10);
        for (const auto& [path, text] : game.Texts()) {
            ASSERT_EQ(Leak(text), "") << "frame " << game.frame() << " " << path;
            if (path.ends_with("HouseAdCanvas/Debugger/Report")) {
                sawDebugger = true;
                // The debugger names the key by its last four characters only.
                EXPECT_NE(text.find("SDK key: ****" + sdkKey.substr(sdkKey.size() - 4)), std::string::npos) << text;
            }
            if (path.ends_with("DebugMenu/Visible/VersionsText")) sawMenu = true;
        }
    }
    EXPECT_TRUE(sawMenu);
    EXPECT_TRUE(sawDebugger);
    for (const std::string& line : log.Lines()) ASSERT_EQ(Leak(line), "") << line;
}

TEST_F(SdkKeysTest, AnUnreadableKeysFileIsReportedWithoutItsText) {
    const std::string key = *FakeKeys().maxSdkKey;
    const std::vector<std::string> files{
        R"({"maxSdkKey":")" + key,
        R"({"maxSdkKey":")" + key + R"(", x})",
        R"({"maxSdkKey":")" + key + R"(" "maxBannerAdUnitIdIos":"b"})",
        R"({"maxSdkKey":[")" + key + R"("]})",
        R"({"maxSdkKey":{"value":")" + key + R"("}})",
        R"({"maxSdkKey":")" + key.substr(0, 10) + "\xff" + key.substr(10) + R"("})",
        R"({"maxSdkKey":")" + key.substr(0, 10) + "\n" + key.substr(10) + R"("})",
        R"([")" + key + R"("])",
        R"(")" + key + R"(")",
        R"({")" + key + R"(":"value"})",
    };
    Resources resources(MARROWFEN_SOURCE_DIR "/assets");
    for (size_t i = 0; i < files.size(); ++i) {
        WriteFile(tmp / "bad.json", files[i]);
        setenv(Orbel::SecretConfig::KEYS_FILE_VARIABLE, (tmp / "bad.json").c_str(), 1);
        LogCapture log;
        Orbel::SecretConfig loaded = Orbel::SecretConfig::Load(resources);
        unsetenv(Orbel::SecretConfig::KEYS_FILE_VARIABLE);
        EXPECT_NE(loaded.maxSdkKey, key) << i;
        for (const std::string& line : log.Lines()) EXPECT_EQ(Leak(line), "") << i << ": " << line;
    }
}

}  // namespace
}  // namespace mf::test
