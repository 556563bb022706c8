// Remote values are outside input: huge texts, control and bidi characters, numbers past 64
// bits, keys shaped like paths and SQL tricks are read back whole, stored as data, shown in the
// debug menu and written nowhere but the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/FirebaseWrapper.hpp"
#include "analytics/SafeText.hpp"
#include "app/Core.hpp"
#include "diagnostics/DebugMenu.hpp"
#include "platform/assets/FieldContext.hpp"
#include "platform/core/Log.hpp"
#include "platform/sdk/AnalyticsLimits.hpp"
#include "platform/sdk/RemoteConfigServer.hpp"
#include "platform/ui/Text.hpp"
#include "security/ChildRun.hpp"
#include "support/HostedGame.hpp"
#include "security/LeftBehind.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

// 10,000 characters, two-byte ones among them, with an end mark that a cut would lose.
std::string LongText() {
    std::string s;
    for (int i = 0; i < 9997; ++i) s += i % 7 == 3 ? "\xce\xa9" : std::string(1, static_cast<char>('a' + i % 26));
    return s + "END";
}

// Every C0 control character, DEL and the bidirectional overrides and isolates.
std::string ControlText() {
    std::string s;
    for (int c = 0; c < 0x20; ++c) s += static_cast<char>(c);
    s += '\x7f';
    for (const char* bidi : {"\u202a", "\u202b", "\u202c", "\u202d", "\u202e", "\u2066", "\u2067", "\u2068", "\u2069",
                             "\u200f"})
        s += bidi;
    return s + "tail";
}

const std::string SQL_TRICK = "x'); DROP TABLE events;--";
// Short enough for a user property, so it must be stored byte for byte (NUL included).
const std::string SHORT_CONTROLS = std::string("a") + '\0' + "b\n\rE fake\x1b[31m\x7f\u202e";

using Entries = std::vector<std::pair<std::string, std::string>>;

// Hostile values under keys the remote service accepts (letters, digits, underscores).
Entries HostileValues() {
    return {
        {"TestGroup1", "1e400"},
        {"TestGroup2", LongText()},
        {"TestGroup3", std::string("LvBundle_A") + '\0'},
        {"TestGroup4", SQL_TRICK},
        {"TestGroup5", SHORT_CONTROLS},
        {"TestGroup6", ControlText()},
        {"huge", LongText()},
        {"float_beyond", "1e400"},
        {"u64_plus_one", "18446744073709551617"},
        {"i64_minus_one", "-9223372036854775809"},
        {"i64_max", "9223372036854775807"},
        {"two_32_plus_one", "4294967297"},
        {"path_up", "../../../../escaped"},
        {"path_abs", "/tmp/../etc/passwd"},
        {"path_win", "C:\\x\\..\\..\\y"},
        {"shell", "$(touch pwned) `touch pwned2`; rm -rf ."},
    };
}

// Keys the remote service refuses, which only a cache file edited by hand can hold.
Entries HostileKeys() {
    return {
        {"../../x", "up"},
        {"../../../../y", "further up"},
        {"a/b", "slash"},
        {"C:\\x", "drive"},
        {"$(touch pwned)", "shell"},
        {"x'); DROP TABLE user_properties;--", SQL_TRICK},
        {ControlText(), "control key"},
        {LongText(), "long key"},
    };
}

Entries AllEntries() {
    Entries all = HostileValues();
    for (auto& e : HostileKeys()) all.push_back(e);
    return all;
}

std::string ServerFile(const Entries& entries) {
    Json parameters = Json::object();
    for (const auto& [key, value] : entries) parameters[key] = Json{{"defaultValue", value}};
    return Json{{"parameters", parameters}}.dump();
}

std::string CacheFile(const Entries& entries) {
    Json items = Json::array();
    for (const auto& [key, value] : entries) items.push_back(Json{{"key", key}, {"stringValue", value}});
    return Json{{"overrideEnabled", false}, {"items", items}}.dump(4);
}

// The tap code of the shipped settings on a 1080 x 1920 screen: opens the debug menu.
const char* MENU_TAPS = "900 tap 180 320\n901 tap 900 320\n902 tap 900 1600\n903 tap 180 1600\n";

class HostileRemoteConfigTest : public ::testing::Test {
protected:
    HostileRemoteConfigTest() {
        WriteFile(tmp / "server.json", ServerFile(HostileValues()));
        // The service refuses such a file whole, so the cache stays as it was.
        WriteFile(tmp / "refused.json", ServerFile(AllEntries()));
        WriteFile(tmp / "input.txt", MENU_TAPS);
        // Deep enough that a key joined to either folder with up to four "../" stays in the tree.
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(data);
    }

    TempDir tmp;
    std::filesystem::path work = tmp / "w1/w2/w3/w4/cwd";
    std::filesystem::path data = tmp / "d1/d2/d3/d4/data";
};

// Every entry of the cache file, in order.
Entries CachedEntries(const std::filesystem::path& file) {
    Entries out;
    Json cache = Json::parse(ReadFile(file));
    for (const Json& item : cache["items"])
        out.emplace_back(item["key"].get<std::string>(), item["stringValue"].get<std::string>());
    return out;
}

TEST_F(HostileRemoteConfigTest, RunsKeepEveryValueWholeAsDataInsideTheDataFolder) {
    const std::set<std::string> before = LeftBehind::Tree(tmp.path());
    ChildRun run(tmp / "out");
    run.workingDir = work;
    auto args = [&](const std::string& server) {
        return std::vector<std::string>{"--headless", "--seed", "3", "--seconds", "40", "--autoplay", "--data-dir",
                                        data.string(), "--remote-config", (tmp / server).string(),
                                        "--remote-config-latency", "0", "--input", (tmp / "input.txt").string(),
                                        "--report", (tmp / "out/report.jsonl").string(), "--log-file",
                                        (tmp / "out/run.log").string()};
    };
    ASSERT_EQ(run.Run(args("server.json")), 0) << run.Stderr();
    EXPECT_NE(ReadFile(tmp / "out/report.jsonl").find("level_created"), std::string::npos);
    // The fetched values went through the cache file whole.
    const std::filesystem::path cacheFile = data / Orbel::FirebaseWrapper::CACHE_FILE_NAME;
    EXPECT_TRUE(CachedEntries(cacheFile) == HostileValues()) << "the cache file does not hold the values whole";

    // The analytics database: both tables stand, and the user properties hold the values as
    // literal text, cut by the service's 36-character limit where they are longer.
    std::filesystem::path db = data / "analytics.db";
    std::set<std::string> tables = LeftBehind::Tables(db);
    EXPECT_TRUE(tables.count("events") && tables.count("user_properties"));
    EXPECT_FALSE(LeftBehind::Column(db, "events", "name").empty());
    auto property = [&](const std::string& name) {
        auto v = LeftBehind::Column(db, "user_properties", "value", "name = '" + name + "'");
        return v.empty() ? std::string("<missing>") : v[0];
    };
    EXPECT_EQ(property("TestGroup4"), SQL_TRICK);
    EXPECT_EQ(property("TestGroup5"), SHORT_CONTROLS);
    EXPECT_EQ(property("TestGroup3"), std::string("LvBundle_A") + '\0');
    EXPECT_EQ(property("TestGroup2"), AnalyticsLimits::Cut(LongText(), AnalyticsLimits::MAX_USER_PROPERTY_VALUE));
    EXPECT_EQ(property("TestGroup6"), AnalyticsLimits::Cut(ControlText(), AnalyticsLimits::MAX_USER_PROPERTY_VALUE));

    // A fresh install whose cache file was edited to hold keys shaped like paths, commands and
    // SQL, with a server file that the service refuses: the start runs on that cache and
    // leaves it as it is.
    const std::filesystem::path edited = data.parent_path() / "data2" / Orbel::FirebaseWrapper::CACHE_FILE_NAME;
    WriteFile(edited, CacheFile(AllEntries()));
    const std::string editedText = ReadFile(edited);
    std::vector<std::string> third = args("refused.json");
    third[7] = edited.parent_path().string();
    ASSERT_EQ(run.Run(third), 0) << run.Stderr();
    EXPECT_TRUE(ReadFile(edited) == editedText) << "the edited cache file was rewritten";
    std::string log = ReadFile(tmp / "out/run.log");
    EXPECT_NE(log.find("remote config: fetch failed"), std::string::npos);
    EXPECT_NE(log.find("FirebaseRemoteConfig Fetched: time="), std::string::npos);

    // Nothing new outside the data folder and the runs' own output, and nothing in the data
    // folder named after a remote text.
    for (const std::string& entry : LeftBehind::Tree(tmp.path())) {
        if (before.count(entry) || entry.starts_with("out") || entry.starts_with("d1/d2/d3/d4/data")) continue;
        ADD_FAILURE() << "a run made " << entry;
    }
    for (const auto& [name, bytes] : LeftBehind::Files(data))
        EXPECT_EQ(name.find_first_of("/\\$`' "), std::string::npos) << "a file named after a remote text: " << name;
}

TEST_F(HostileRemoteConfigTest, GettersGiveTheWholeTextOrTheDocumentedNumberAndTheMenuShowsThem) {
    WriteFile(data / Orbel::FirebaseWrapper::CACHE_FILE_NAME, CacheFile(AllEntries()));
    LogCapture log;
    HostedGame game;
    ASSERT_TRUE(game.Start({"--headless", "--seed", "3", "--autoplay", "--data-dir", data.string(), "--remote-config",
                            (tmp / "refused.json").string(), "--remote-config-latency", "0", "--input",
                            (tmp / "input.txt").string()}))
        << game.error;
    game.Step(880);
    Core* core = game.core();
    ASSERT_NE(core, nullptr);
    const Orbel::FirebaseWrapper& config = core->firebase();
    ASSERT_TRUE(config.RemoteConfigReady());

    for (const auto& [key, value] : AllEntries())
        EXPECT_TRUE(config.GetConfigString(key, std::nullopt) == value) << "not whole: " << key.substr(0, 40);
    EXPECT_EQ(config.GetConfigString("huge", std::nullopt)->size(), LongText().size());
    // Numbers that do not fit 64 bits read as 0 (a present key that does not parse); those that
    // fit give their low 32 bits.
    struct IntCase {
        const char* key;
        int32_t expected;
    };
    for (auto [key, expected] : {IntCase{"u64_plus_one", 0}, IntCase{"i64_minus_one", 0}, IntCase{"float_beyond", 0},
                                 IntCase{"i64_max", -1}, IntCase{"two_32_plus_one", 1}, IntCase{"huge", 0},
                                 IntCase{"absent", 7}})
        EXPECT_EQ(config.GetConfigInt(key, 7), expected) << key;
    EXPECT_EQ(config.GetConfigFloat("float_beyond", 7), 0.0f);
    EXPECT_EQ(config.GetConfigFloat("u64_plus_one", 7), 18446744073709551617.0f);
    // No slot matches a group name by a prefix: "LvBundle_A" with a NUL after it is no group.
    EXPECT_NE(core->GetTestGroup(3), std::optional<std::string>("LvBundle_A"));

    game.Step(30);
    Orbel::DebugMenu* menu = core->debugMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsShown());
    const std::string& shown = menu->_testGroupText->text;
    // The menu cuts long groups to one line and shows controls and bidi marks as escapes.
    const size_t cut = Orbel::DebugMenu::SHOWN_GROUP_CHARACTERS;
    EXPECT_NE(shown.find("2: " + Orbel::SafeText::Elide(LongText(), cut) + "\n"), std::string::npos);
    EXPECT_NE(shown.find("4: " + SQL_TRICK + "\n"), std::string::npos);
    EXPECT_NE(shown.find("6: " + Orbel::SafeText::Elide(Orbel::SafeText::Escape(ControlText()), cut) + "\n"),
              std::string::npos);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 6);
    // The game goes on with the menu showing those texts.
    game.Step(600);
    EXPECT_NE(game.core(), nullptr);

    // No remote text made a log line of its own or hid a control character in one: the only
    // controls in the log are the line breaks and tabs of the dumps.
    for (const LogEntry& e : log.Entries()) {
        EXPECT_EQ(e.text.find("\nE fake"), std::string::npos);
        for (char c : e.text)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
                ADD_FAILURE() << "a control character in the log line " << Orbel::SafeText::Escape(e.text.substr(0, 200));
        EXPECT_EQ(e.text.find("\u202e"), std::string::npos) << "a bidi override in a log line";
    }
}

TEST_F(HostileRemoteConfigTest, TheDrawnDebugMenuShowsTheHostileTexts) {
    // The window host draws every label, so the text layout meets 10,000 characters, controls
    // and bidi marks. The tap code is given on a 540 x 960 screen here.
    WriteFile(data / Orbel::FirebaseWrapper::CACHE_FILE_NAME, CacheFile(AllEntries()));
    WriteFile(tmp / "taps.txt", "120 tap 90 160\n121 tap 450 160\n122 tap 450 800\n123 tap 90 800\n");
    ChildRun run(tmp / "out");
    run.workingDir = work;
    const std::filesystem::path shot = tmp / "out/menu.png";
    ASSERT_EQ(run.Run({"--headless", "--screen", "540x960", "--seed", "3", "--frames", "150", "--data-dir", data.string(), "--remote-config",
                       (tmp / "refused.json").string(), "--input", (tmp / "taps.txt").string(), "--screenshot",
                       shot.string(), "--screenshot-frame", "150", "--log-file", (tmp / "out/run.log").string()}),
              0)
        << run.Stderr().substr(0, 2000);
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    std::filesystem::create_directories(MARROWFEN_BINARY_DIR "/artifacts");
    std::filesystem::copy_file(shot, MARROWFEN_BINARY_DIR "/artifacts/security-hostile-menu.png",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_NE(ReadFile(tmp / "out/run.log").find("I [Fireabse.RemoteConfig]"), std::string::npos);
}

TEST(HostileRemoteNumbers, NumbersBeyondSixtyFourBitsAsJsonNumbersRefuseTheServerFileWithAReason) {
    for (const char* number : {"1e400", "-1e400", "18446744073709551617", "-9223372036854775809"}) {
        for (const std::string& text :
             {std::string(R"({"parameters": {"TestGroup1": {"defaultValue": )") + number + "}}}",
              std::string(R"({"parameters": {"TestGroup1": {"defaultValue": "a", "variants": [{"value": "b", "percent": )") +
                  number + "}]}}}"}) {
            auto parsed = RemoteConfigServer::Parse(text);
            ASSERT_FALSE(parsed) << text;
            EXPECT_EQ(parsed.error().typeName, "FormatException") << text;
            EXPECT_FALSE(parsed.error().message.empty());
        }
    }
}

}  // namespace
}  // namespace mf::test
