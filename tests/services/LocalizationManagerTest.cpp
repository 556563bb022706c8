/*
 * Covers the static localization manager, from choosing a language and font to parsing the text
 * tables and filling labels. Tests write settings, tables and fonts into a temporary assets
 * folder, set the engine's system language, then call InitFromBuild, which binds the manager to
 * the engine and loads the table for the current language. Lookups after that go through static
 * calls, so bound engine, texts and cached fonts outlive a test unless Reset clears them. The last
 * tests leave the temporary folder and check the shipped tables, fonts and key list themselves.
 */
#include "services/LocalizationManager.hpp"

#include <gtest/gtest.h>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"

#include <filesystem>
#include <set>
#include "platform/ui/FontAsset.hpp"
#include "platform/ui/Text.hpp"
#include "services/LocalizationKey.hpp"
#include "services/TextLocalizer.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace Orbel::Localization {
namespace {

using mf::LogLevel;

// Gives each language a font name of its own, so a wrong choice of language shows in the font too.
const char* SETTINGS = R"({ "type": "LocalizationSetting",
  "fields": { "_enFontFileName": "Latin", "_jaFontFileName": "Kana", "_cnFontFileName": "Han" } })";

class LocalizationTest : public mf::test::EngineFixture {
protected:
    LocalizationTest() {
        // The manager's state is static and shared by all tests in the process. It is reset before
        // and after each one, so no test inherits texts or a font miss, and no binding to this
        // fixture's engine stays behind.
        LocalizationManager::Reset();
        engine.application().assetsPath = dir.str();
    }
    ~LocalizationTest() override { LocalizationManager::Reset(); }

    void Write(const std::string& path, const std::string& text) { mf::test::WriteFile(dir / path, text); }
    void Language(mf::SystemLanguage lang) { engine.application().systemLanguage = lang; }

    mf::test::TempDir dir;
};

TEST_F(LocalizationTest, LanguageAndFontFollowTheSystemLanguage) {
    Write("Localization/LocalizationSetting.json", SETTINGS);
    LocalizationManager::InitFromBuild(engine);
    struct Case {
        mf::SystemLanguage lang;
        const char* code;
        const char* font;
    };
    // One init serves all the cases: language and font name are worked out from the engine's
    // system language on each call. Simplified Chinese shares "cn" with plain Chinese, while
    // Traditional Chinese goes to English like any language without a table.
    for (const Case& c : {Case{mf::SystemLanguage::English, "en", "Latin"},
                          Case{mf::SystemLanguage::Japanese, "ja", "Kana"},
                          Case{mf::SystemLanguage::Chinese, "cn", "Han"},
                          Case{mf::SystemLanguage::ChineseSimplified, "cn", "Han"},
                          Case{mf::SystemLanguage::ChineseTraditional, "en", "Latin"},
                          Case{mf::SystemLanguage::French, "en", "Latin"},
                          Case{mf::SystemLanguage::Unknown, "en", "Latin"}}) {
        Language(c.lang);
        EXPECT_EQ(LocalizationManager::language(), c.code) << mf::SystemLanguageName(c.lang);
        EXPECT_EQ(LocalizationManager::currentFontFileName(), c.font) << mf::SystemLanguageName(c.lang);
    }
}

TEST_F(LocalizationTest, AnEngineThatIsGoneIsNoLongerReadNorAreItsTexts) {
    Write("Localization/ja.txt", "hello\nこんにちは");
    {
        // This engine dies at the end of the block while the manager is still bound to it.
        // Afterwards the language must fall back to "en" and the loaded texts must be gone, not be
        // read through a dangling engine.
        mf::Engine other;
        other.application().assetsPath = dir.str();
        other.application().systemLanguage = mf::SystemLanguage::Japanese;
        LocalizationManager::InitFromBuild(other);
        ASSERT_EQ(LocalizationManager::language(), "ja");
        ASSERT_EQ(LocalizationManager::GetText("hello"), "こんにちは");
    }
    EXPECT_EQ(LocalizationManager::language(), "en");
    mf::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetText("hello"), "");
    // The next engine binds afresh.
    Language(mf::SystemLanguage::Japanese);
    LocalizationManager::InitFromBuild(engine);
    EXPECT_EQ(LocalizationManager::GetText("hello"), "こんにちは");
}

TEST_F(LocalizationTest, TraditionalChineseGetsTheEnglishTable) {
    Write("Localization/en.txt", "hello\nHello");
    // The Chinese table is present too, so "Hello" shows that it was passed over, not that it was
    // missing.
    Write("Localization/cn.txt", "hello\n你好");
    Language(mf::SystemLanguage::ChineseTraditional);
    LocalizationManager::InitFromBuild(engine);
    EXPECT_EQ(LocalizationManager::GetText("hello"), "Hello");
}

TEST_F(LocalizationTest, TableLinesPairUpWhateverTheLineBreaks) {
    struct Case {
        const char* label;
        std::string text;
        std::map<std::string, std::string> expected;
        bool unpairedLine;
    };
    // Lines are taken in twos, key then text. In "k1\n\rv1" the two breaks enclose an empty line,
    // so k1 gets an empty text and v1 is left over. In the blank-line case the empty line becomes
    // a key with the text "k2", and v2 is left over.
    const std::vector<Case> cases = {
        {"four lines, LF", "k1\nv1\nk2\nv2", {{"k1", "v1"}, {"k2", "v2"}}, false},
        {"a final LF makes an odd empty line", "k1\nv1\nk2\nv2\n", {{"k1", "v1"}, {"k2", "v2"}}, true},
        {"CR LF", "k1\r\nv1\r\nk2\r\nv2", {{"k1", "v1"}, {"k2", "v2"}}, false},
        {"CR", "k1\rv1\rk2\rv2", {{"k1", "v1"}, {"k2", "v2"}}, false},
        {"mixed", "k1\r\nv1\rk2\nv2", {{"k1", "v1"}, {"k2", "v2"}}, false},
        {"LF CR is two breaks", "k1\n\rv1", {{"k1", ""}}, true},
        {"a blank line shifts the pairing", "k1\nv1\n\nk2\nv2", {{"k1", "v1"}, {"", "k2"}}, true},
        {"backslash-n breaks a text, not a key", "k\\nx\na\\nb", {{"k\\nx", "a\nb"}}, false},
        {"the later of two equal keys wins", "k\nfirst\nk\nsecond", {{"k", "second"}}, false},
        {"keys are not trimmed", " k \n v ", {{" k ", " v "}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Init adds to what is loaded, so without a reset the keys of one case would still answer
        // in the next.
        LocalizationManager::Reset();
        Write("Localization/en.txt", c.text);
        mf::LogCapture log;
        LocalizationManager::InitFromBuild(engine);
        bool unpaired = false;
        // Looks for part of the message, because the full text also names the line, which differs
        // from case to case.
        for (const auto& e : log.Entries())
            if (e.level == LogLevel::Error && e.text.find("without a text line") != std::string::npos) unpaired = true;
        EXPECT_EQ(unpaired, c.unpairedLine);
        for (const auto& [key, text] : c.expected) EXPECT_EQ(LocalizationManager::GetText(key), text) << key;
    }
}

TEST_F(LocalizationTest, AnUnpairedLastLineIsNotStored) {
    Write("Localization/en.txt", "k1\nv1\nlonely");
    mf::LogCapture log;
    LocalizationManager::InitFromBuild(engine);
    EXPECT_TRUE(log.ContainsSubstring("line 3 \"lonely\""));
    // Clears the parse error, so the check below sees what the lookup itself logs.
    log.Clear();
    EXPECT_EQ(LocalizationManager::GetText("lonely"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "lonelyというキーは存在しません"));
}

TEST_F(LocalizationTest, AMissingKeyIsLoggedAndEmpty) {
    Write("Localization/en.txt", "k\nv");
    LocalizationManager::InitFromBuild(engine);
    mf::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetText("absent"), "");
    // Compares the whole log: one error, marked by the leading "E", and nothing else.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"E absentというキーは存在しません"});
}

TEST_F(LocalizationTest, MissingSettingsAndTablesAreLoggedAsThePlayerNeverSees) {
    // Started before the init, since both errors are logged while it loads. Neither stops the
    // init: lookups afterwards give empty texts and no font.
    mf::LogCapture log;
    Language(mf::SystemLanguage::Japanese);
    LocalizationManager::InitFromBuild(engine);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "設定ファイルが存在しません。メニューの「Tools/ローカライズ/設定ファイルを作成」を実行してください"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Localization/jaが存在しません"));
    EXPECT_EQ(LocalizationManager::GetText(LocalizationKey::gameHint), "");
    EXPECT_FALSE(LocalizationManager::GetFont().has_value());
    EXPECT_FALSE(LocalizationManager::GetDefaultFont().has_value());
}

TEST_F(LocalizationTest, ASecondInitAddsAndOverwritesWithoutClearing) {
    Write("Localization/en.txt", "a\n1\nb\n2");
    LocalizationManager::InitFromBuild(engine);
    Write("Localization/en.txt", "b\nzwei\nc\n3");
    // Init reads the table again for the engine already bound. "a" is missing from the new file
    // but keeps its text, "b" is overwritten and "c" is added.
    LocalizationManager::Init();
    EXPECT_EQ(LocalizationManager::GetText("a"), "1");
    EXPECT_EQ(LocalizationManager::GetText("b"), "zwei");
    EXPECT_EQ(LocalizationManager::GetText("c"), "3");
}

TEST_F(LocalizationTest, AFontIsLookedForOncePerProcess) {
    Write("Localization/LocalizationSetting.json", SETTINGS);
    Write("Fonts/Latin.ttf", "font bytes");
    LocalizationManager::InitFromBuild(engine);
    auto latin = LocalizationManager::GetDefaultFont();
    ASSERT_TRUE(latin.has_value());
    EXPECT_EQ(latin->path, "Fonts/Latin");
    EXPECT_FALSE(LocalizationManager::GetFont("Kana").has_value());
    Write("Fonts/Kana.ttf", "arrives too late");
    EXPECT_FALSE(LocalizationManager::GetFont("Kana").has_value());  // the miss was cached
    // A hit is cached like the miss above: the font is still found with its file deleted. A font
    // added or removed while the game runs goes unnoticed until a reset.
    std::filesystem::remove(dir / "Fonts/Latin.ttf");
    EXPECT_TRUE(LocalizationManager::GetFont("Latin").has_value());
}

TEST_F(LocalizationTest, ATextLocalizerFillsItsLabelBeforeItsFirstFrameAndWheneverItShows) {
    Write("Localization/LocalizationSetting.json", SETTINGS);
    Write("Localization/ja.txt", std::string(LocalizationKey::gameGuidance) + "\n文字をタップ！");
    Write("Fonts/Kana.ttf", "font bytes");
    // The localizer's "_text" refers by id to the Text beside it on the same object. Its "_key"
    // has to equal LocalizationKey::gameGuidance, under which the table above stores the text.
    Write("Prefabs/Label.json", R"({ "name": "Label", "id": "label",
      "components": [ { "type": "Text", "fields": { "text": "placeholder" } },
                      { "type": "TextLocalizer", "fields": { "_key": "game_guidance",
                        "_text": { "ref": "label", "component": "Text" } } } ] })");
    // Instantiate reads the prefab through this module, so it has to exist before the label is
    // created.
    engine.AddModule<mf::Resources>(dir.str());
    Language(mf::SystemLanguage::Japanese);
    LocalizationManager::InitFromBuild(engine);
    auto* label = mf::Instantiate(engine, "Prefabs/Label");
    ASSERT_NE(label, nullptr);
    auto* text = label->GetComponent<mf::Text>();
    EXPECT_EQ(text->text, "文字をタップ！") << "filled before anything draws it";
    EXPECT_EQ(text->font.path, "Fonts/Kana");
    StepFrames(1);
    EXPECT_EQ(text->text, "文字をタップ！");
    // A hidden screen shown in the middle of a frame is drawn in its language at once.
    label->SetActive(false);
    // Undoes the text by hand, so the check after SetActive can pass only if showing the label
    // fills it again. No frame is stepped in between.
    text->text = "placeholder";
    label->SetActive(true);
    EXPECT_EQ(text->text, "文字をタップ！");
}

TEST_F(LocalizationTest, TheShippedTablesDefineEveryKeyInEveryLanguage) {
    engine.application().assetsPath = MARROWFEN_SOURCE_DIR "/assets";
    std::map<std::string, std::string> english;
    // English has to come first: the other two languages are compared with the texts it stores. A
    // text equal to the English one counts as untranslated and fails.
    for (auto lang : {mf::SystemLanguage::English, mf::SystemLanguage::Japanese, mf::SystemLanguage::ChineseSimplified}) {
        LocalizationManager::Reset();
        Language(lang);
        mf::LogCapture log;
        LocalizationManager::InitFromBuild(engine);
        for (std::string_view key : LocalizationKey::All) {
            std::string text = LocalizationManager::GetText(std::string(key));
            EXPECT_FALSE(text.empty()) << LocalizationManager::language() << " " << key;
            if (lang == mf::SystemLanguage::English)
                english[std::string(key)] = text;
            else
                EXPECT_NE(text, english[std::string(key)]) << LocalizationManager::language() << " " << key;
        }
        // Loading and all the lookups must log nothing. The streamed front() is evaluated just
        // when the check fails, and then the log has at least one line.
        EXPECT_TRUE(log.Entries().empty()) << LocalizationManager::language() << ": " << log.Lines().front();
        EXPECT_FALSE(LocalizationManager::currentFontFileName().empty());
        // The font the settings name is a font resource naming an installed face.
        auto font = LocalizationManager::GetFont();
        ASSERT_TRUE(font.has_value()) << LocalizationManager::currentFontFileName();
        // Loads the font resource straight from the shipped assets, as this fixture adds no
        // Resources module to its engine.
        mf::Resources shipped(MARROWFEN_SOURCE_DIR "/assets");
        auto face = shipped.LoadSettings<mf::FontAsset>(font->path);
        ASSERT_NE(face, nullptr) << font->path;
        EXPECT_TRUE(std::filesystem::exists(face->file)) << face->file;
    }
}

TEST(LocalizationTables, TheThreeLanguagesDefineTheSameKeys) {
    // Screen labels name keys of their own beside the fixed list; every language must have them.
    std::map<std::string, std::set<std::string>> keys;
    for (const char* code : {"en", "ja", "cn"}) {
        // Reads the raw files instead of asking the manager, which would hide a duplicate key by
        // keeping the later text.
        std::string text = mf::test::ReadFile(std::string(MARROWFEN_SOURCE_DIR "/assets/Localization/") + code + ".txt");
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find('\r'), std::string::npos) << code;
        EXPECT_NE(text.back(), '\n') << code << ": a final line break would leave an unpaired line";
        std::vector<std::string> lines;
        size_t start = 0;
        // Runs one step past the end so that the last line, which has no break after it, is stored
        // too. "a\nb" stores "a" at i = 1 and "b" at i = 3.
        for (size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                lines.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        ASSERT_EQ(lines.size() % 2, 0u) << code;
        for (size_t i = 0; i < lines.size(); i += 2) {
            // insert reports false for a key already in the set, which catches a key listed twice
            // in one table.
            EXPECT_TRUE(keys[code].insert(lines[i]).second) << code << ": " << lines[i] << " twice";
            EXPECT_FALSE(lines[i + 1].empty()) << code << ": " << lines[i];
        }
    }
    // Comparing whole sets finds a key that is missing from a language as well as one that only
    // that language has.
    EXPECT_EQ(keys["ja"], keys["en"]);
    EXPECT_EQ(keys["cn"], keys["en"]);
    for (std::string_view key : LocalizationKey::All) EXPECT_EQ(keys["en"].count(std::string(key)), 1u) << key;
}

TEST(LocalizationKeys, AreTheirNamesInLowerSnakeCase) {
    // A new key needs both counts raised. The second one, taken from a set, fails if two entries
    // hold the same string.
    EXPECT_EQ(LocalizationKey::All.size(), 58u);
    EXPECT_EQ(std::string(LocalizationKey::notificationTitleA), "notification_title_a");
    EXPECT_EQ(std::string(LocalizationKey::pointRewardGetLabel), "point_reward_get_label");
    EXPECT_EQ(std::string(LocalizationKey::flyTextGoodjob), "fly_text_goodjob");
    std::set<std::string_view> unique(LocalizationKey::All.begin(), LocalizationKey::All.end());
    EXPECT_EQ(unique.size(), 58u);
}

}  // namespace
}  // namespace Orbel::Localization
