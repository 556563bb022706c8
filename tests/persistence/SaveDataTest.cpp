#include "persistence/SaveData.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "persistence/SaveDataPathUtil.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/storage/Storage.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

using mf::LogEntry;
using mf::LogLevel;

const LogEntry NO_KEY{LogLevel::Warning, "WeakEncrypter.Encrypt() : no key. return plain text."};

class SaveDataTest : public ::testing::Test {
protected:
    std::string SavePath() const { return (dir / "saveData.json").string(); }
    void WriteSave(const std::string& text) { mf::test::WriteFile(dir / "saveData.json", text); }
    std::string ReadSave() const { return mf::test::ReadFile(dir / "saveData.json"); }

    mf::test::TempDir dir;
    mf::MainThreadQueue mainThread;
    mf::Storage storage{mainThread, dir.str()};
    mf::LogCapture log;
};

TEST_F(SaveDataTest, SaveFileIsCompactJsonInDeclarationOrder) {
    SaveData data = SaveData::Load(storage);
    data.levelIndex = 7;
    data.Save();
    EXPECT_EQ(ReadSave(),
              "{\"levelIndex\":7,\"gemIndex\":0,\"currentSkinIndex\":0,\"surpriseSkinIndex\":0,"
              "\"gdprAccepted\":false,\"reviewRequested\":false,\"playTime\":0.0,\"notificationDays\":0}");
    EXPECT_EQ(data.path(), SaveDataPathUtil::MakeFullPath(storage, "saveData.json"));
    EXPECT_EQ(SaveDataPathUtil::GetFolderPath(storage), dir.str());
}

TEST_F(SaveDataTest, EveryFieldSurvivesASaveAndALoad) {
    SaveData data = SaveData::Load(storage);
    data.levelIndex = 41;
    data.gemIndex = 1234;
    data.currentSkinIndex = 3;
    data.surpriseSkinIndex = 4;
    data.gdprAccepted = true;
    data.reviewRequested = true;
    data.playTime = 6543.210987654321;
    data.notificationDays = 7;
    data.Save();
    log.Clear();
    SaveData back = SaveData::Load(storage);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(JsonRecord::ToJson(back), JsonRecord::ToJson(data));
    EXPECT_EQ(back.playTime, data.playTime);
}

TEST_F(SaveDataTest, FirstStartGivesAFreshRecordAndOneError) {
    SaveData data = SaveData::Load(storage);
    EXPECT_EQ(JsonRecord::ToJson(data), JsonRecord::ToJson(SaveData{}));
    EXPECT_EQ(log.Entries(),
              (std::vector<LogEntry>{{LogLevel::Error, "FileNotFoundException Could not find file '" + SavePath() + "'."}}));
    EXPECT_FALSE(std::filesystem::exists(SavePath()));  // loading writes nothing
}

TEST_F(SaveDataTest, LegacyLevelNumberOnlyEverRaisesTheLevel) {
    storage.prefs().SetInt("TestLevel", 12);
    SaveData noFile = SaveData::Load(storage);
    EXPECT_EQ(noFile.levelIndex, 12);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "下位互換性のためにPlayerPrefsから値を取ります: levelIndex=12"));
    EXPECT_EQ(log.Entries().size(), 2u);  // and the missing file
    EXPECT_FALSE(std::filesystem::exists(SavePath()));

    WriteSave("{\"levelIndex\":20}");
    log.Clear();
    EXPECT_EQ(SaveData::Load(storage).levelIndex, 20);
    EXPECT_TRUE(log.Entries().empty());

    WriteSave("{\"levelIndex\":5}");
    EXPECT_EQ(SaveData::Load(storage).levelIndex, 12);
    EXPECT_EQ(storage.prefs().GetInt("TestLevel"), 12);  // the old key stays
}

TEST_F(SaveDataTest, OtherVersionsFilesLoad) {
    // A later version's extra member is read past and dropped at the next save; a member an
    // older version did not write keeps its fresh value.
    WriteSave("{\"levelIndex\":3,\"gemIndex\":9,\"futureThing\":{\"x\":[1,2]},\"gdprAccepted\":true,\"playTime\":1.5}");
    SaveData data = SaveData::Load(storage);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(data.levelIndex, 3);
    EXPECT_EQ(data.gemIndex, 9);
    EXPECT_TRUE(data.gdprAccepted);
    EXPECT_EQ(data.playTime, 1.5);
    EXPECT_EQ(data.notificationDays, 0);
    data.Save();
    EXPECT_EQ(ReadSave(),
              "{\"levelIndex\":3,\"gemIndex\":9,\"currentSkinIndex\":0,\"surpriseSkinIndex\":0,"
              "\"gdprAccepted\":true,\"reviewRequested\":false,\"playTime\":1.5,\"notificationDays\":0}");
}

TEST_F(SaveDataTest, EverySaveWarnsThatThereIsNoKey) {
    SaveData data = SaveData::Load(storage);
    log.Clear();
    data.Save();
    data.gemIndex = 1;
    data.Save();
    EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{NO_KEY, NO_KEY}));
}

TEST_F(SaveDataTest, UnreadableFileIsKeptAsideBeforeTheFirstSave) {
    const std::string kept = SavePath() + ".damaged";
    const std::string cases[] = {
        "not json at all",
        "{\"levelIndex\":88,\"gemIndex\":",     // cut short mid-write
        "",                                      // emptied
        "{\"levelIndex\":\"eighty\"}",           // wrong kind of value
        "[88]",
    };
    mf::test::WriteFile(kept, "an older damaged file");
    for (const auto& damaged : cases) {
        WriteSave(damaged);
        log.Clear();
        SaveData data = SaveData::Load(storage);
        EXPECT_EQ(JsonRecord::ToJson(data), JsonRecord::ToJson(SaveData{})) << damaged;
        ASSERT_EQ(log.Entries().size(), 1u) << damaged;
        const LogEntry& line = log.Entries()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_TRUE(line.text.starts_with("ArgumentException ") || line.text.starts_with("Exception hash value not match."))
            << line.text;
        EXPECT_NE(line.text.find(kept), std::string::npos) << line.text;
        EXPECT_EQ(mf::test::ReadFile(kept), damaged);
        EXPECT_FALSE(std::filesystem::exists(SavePath()));
        // The game goes on with the fresh record, and its save leaves the kept copy alone.
        data.Save();
        EXPECT_EQ(mf::test::ReadFile(kept), damaged);
        EXPECT_EQ(SaveData::Load(storage).levelIndex, 0);
    }
}

TEST_F(SaveDataTest, FailedSavesAndDeletesAreLogged) {
    SaveData data = SaveData::Load(storage);
    data.Save();
    std::filesystem::remove_all(dir.path());
    log.Clear();
    data.Save();
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0], NO_KEY);
    EXPECT_EQ(log.Entries()[1],
              (LogEntry{LogLevel::Error, "DirectoryNotFoundException Could not find a part of the path '" + SavePath() + "'."}));

    log.Clear();
    SaveData::Delete(storage);
    EXPECT_EQ(log.Entries(),
              (std::vector<LogEntry>{{LogLevel::Error, "DirectoryNotFoundException Could not find a part of the path '" +
                                                           SavePath() + "'."}}));

    log.Clear();
    SaveData{}.Save();  // never loaded: no file of its own
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
}

TEST_F(SaveDataTest, DeleteRemovesTheFile) {
    SaveData data = SaveData::Load(storage);
    data.levelIndex = 2;
    data.Save();
    log.Clear();
    SaveData::Delete(storage);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_TRUE(log.Entries().empty());
    SaveData::Delete(storage);  // nothing there: not a failure
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace Orbel
