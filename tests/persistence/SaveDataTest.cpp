/*
 * Checks the life of the save file: what Load makes of a missing, partial, damaged or unreadable
 * file, what Save writes and what Delete removes. The tests put bytes on disk, call SaveData, and
 * then look at the record, the folder and the log. Load returns a record even when the file fails,
 * so a failure shows in the log, in saveRefused and in the copies set aside under numbered names.
 * Log entries are compared exactly or counted, so many tests clear the log between steps.
 */
#include "persistence/SaveData.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Logged by a Save that gets as far as enciphering, even if the write then fails. A refused Save,
// or one on a record that was never loaded, does not log it.
const LogEntry NO_KEY{LogLevel::Warning, "WeakEncrypter.Encrypt() : no key. return plain text."};

class SaveDataTest : public ::testing::Test {
protected:
    std::string SavePath() const { return (dir / "saveData.json").string(); }
    // Goes around Save, so that a test can put down bytes which Save itself would not write.
    void WriteSave(const std::string& text) { mf::test::WriteFile(dir / "saveData.json", text); }
    std::string ReadSave() const { return mf::test::ReadFile(dir / "saveData.json"); }

    // The order of these members matters: storage is built from mainThread and dir, so both must
    // come before it, and they are destroyed after it.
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
    // The record remembers the path it was loaded from, which is why Save takes no arguments.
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
    // Sixteen significant digits: the exact comparison at the end holds only if the written text
    // has enough digits to give the same double back.
    data.playTime = 6543.210987654321;
    data.notificationDays = 7;
    data.Save();
    // Drops the missing-file error and the no-key warning, so that the empty log below speaks for
    // the second Load alone.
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
    // The level under this preferences key wins only when it is higher than the file's: 12 beats
    // the fresh 0 and the 5 below, but not the 20.
    storage.prefs().SetInt("TestLevel", 12);
    SaveData noFile = SaveData::Load(storage);
    EXPECT_EQ(noFile.levelIndex, 12);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "下位互換性のためにPlayerPrefsから値を取ります: levelIndex=12"));
    EXPECT_EQ(log.Entries().size(), 2u);  // and the missing file
    // The raised level is in memory only; a file appears when the game next saves.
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

TEST_F(SaveDataTest, DamagedFilesAreKeptAsideNumberedAndNeverReplaced) {
    // Texts shorter than four bytes, the empty one and the last one, fail the check value; the
    // others get as far as the JSON reader. That is why two openings of the log line are accepted
    // below.
    const std::string cases[] = {
        "not json at all",
        "{\"levelIndex\":88,\"gemIndex\":",  // cut short mid-write
        "",                                   // emptied
        "[88]",
        "{\"levelIndex\":\"eighty\"}",        // a member of the wrong kind: kept aside too
        "\x01\x02\x03",
    };
    // A copy kept by an older version under the bare suffix stays as it is.
    mf::test::WriteFile(SavePath() + ".damaged", "an older damaged file");
    // Runs from 1 to 6 over the cases. The bare ".damaged" file takes no number.
    int number = 0;
    for (const auto& damaged : cases) {
        WriteSave(damaged);
        log.Clear();
        SaveData data = SaveData::Load(storage);
        const std::string kept = SavePath() + ".damaged." + std::to_string(++number);
        EXPECT_EQ(JsonRecord::ToJson(data), JsonRecord::ToJson(SaveData{})) << damaged;
        // One line gives both the cause and the name of the kept copy.
        ASSERT_EQ(log.Entries().size(), 1u) << damaged;
        const LogEntry& line = log.Entries()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_TRUE(line.text.starts_with("ArgumentException ") || line.text.starts_with("Exception hash value not match."))
            << line.text;
        EXPECT_NE(line.text.find("'" + kept + "'"), std::string::npos) << line.text;
        EXPECT_EQ(mf::test::ReadFile(kept), damaged);
        // The damaged file is moved, not copied, so nothing stands under the save name until the
        // next Save.
        EXPECT_FALSE(std::filesystem::exists(SavePath()));
        // The game goes on with the fresh record, and its save leaves the kept copy alone.
        data.Save();
        EXPECT_EQ(mf::test::ReadFile(kept), damaged);
        // The fresh save is what loads now, not the 88 from a kept copy.
        EXPECT_EQ(SaveData::Load(storage).levelIndex, 0);
    }
    // The last five copies are kept, the newest with the highest number.
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".damaged.1"));
    // Copies count from 1 and cases from 0, so ".damaged.2" holds cases[1], the text cut short.
    for (int n = 2; n <= 6; ++n) EXPECT_EQ(mf::test::ReadFile(SavePath() + ".damaged." + std::to_string(n)), cases[n - 1]);
    EXPECT_EQ(mf::test::ReadFile(SavePath() + ".damaged"), "an older damaged file");
}

TEST_F(SaveDataTest, AMemberOfAnotherKindTakesItsDefaultAndTheRestIsKept) {
    // Three members do not fit: 2.5 is not whole, 1 is not true or false, and "long" is not a
    // number. The other five must come through.
    WriteSave(R"({"levelIndex":5.0,"gemIndex":12,"currentSkinIndex":2.5,"surpriseSkinIndex":3,)"
              R"("gdprAccepted":1,"reviewRequested":true,"playTime":"long","notificationDays":7})");
    // Taken before Load, which sets this text aside, and compared with the copy at the end.
    const std::string original = ReadSave();
    SaveData data = SaveData::Load(storage);
    EXPECT_EQ(data.levelIndex, 5);  // a whole number written as 5.0
    EXPECT_EQ(data.gemIndex, 12);
    EXPECT_EQ(data.currentSkinIndex, 0);
    EXPECT_EQ(data.surpriseSkinIndex, 3);
    EXPECT_FALSE(data.gdprAccepted);
    EXPECT_TRUE(data.reviewRequested);
    EXPECT_EQ(data.playTime, 0);
    EXPECT_EQ(data.notificationDays, 7);
    ASSERT_EQ(log.Entries().size(), 1u);
    const std::string& line = log.Entries()[0].text;
    for (const char* name : {"'currentSkinIndex'", "'gdprAccepted'", "'playTime'"})
        EXPECT_NE(line.find(name), std::string::npos) << name << " in " << line;
    // Members that were read must not be blamed. The quotes make the search match a whole name.
    for (const char* name : {"'levelIndex'", "'gemIndex'", "'reviewRequested'"})
        EXPECT_EQ(line.find(name), std::string::npos) << name << " in " << line;
    EXPECT_EQ(mf::test::ReadFile(SavePath() + ".damaged.1"), original);
}

// Root reads any file whatever its mode; the child that loads the save gives root up first.
std::string LoadAndSaveWithoutReading(const std::filesystem::path& folder) {
    // Runs in a forked child, where a failed gtest check would not reach the parent, so the
    // outcome is a text: empty when all went as expected, otherwise the reason.
    mf::LogCapture log;
    // Sets the real, effective and saved user at once, so root cannot be taken back. A user who is
    // not root needs no change, as mode 0 already stops the owner from reading.
    if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return "cannot give up root";
    mf::MainThreadQueue mainThread;
    mf::Storage storage(mainThread, folder.string());
    SaveData data = SaveData::Load(storage);
    if (data.levelIndex != 0 || !data.saveRefused()) return "the load did not start afresh and refuse saving";
    data.levelIndex = 1;
    // Must add nothing to the log, not even the no-key warning: the one entry checked below is the
    // one from Load.
    data.Save();
    if (log.Entries().size() != 1 || log.Entries()[0].level != LogLevel::Error ||
        log.Entries()[0].text.find("UnauthorizedAccessException") != 0 ||
        log.Entries()[0].text.find("left as it is") == std::string::npos)
        return "log: " + (log.Lines().empty() ? std::string("nothing") : log.Lines()[0]);
    return {};
}

TEST_F(SaveDataTest, AFileThatCannotBeReadIsLeftAsItIsAndNotSavedOver) {
    const std::string intact = R"({"levelIndex":40,"gemIndex":3})";
    WriteSave(intact);
    ::chmod(SavePath().c_str(), 0);
    ::chmod(dir.path().c_str(), 0777);  // so that a save would succeed
    // Carries the child's reason to the parent. It has to exist before the fork so that both
    // processes hold its ends.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit: returning from here would run the rest of the test a
    // second time, and a normal exit would run exit handlers meant for the parent.
    if (child == 0) {
        std::string why = LoadAndSaveWithoutReading(dir.path());
        ssize_t ignored = ::write(pipeFds[1], why.data(), why.size());
        (void)ignored;
        ::_exit(why.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    char buf[512];
    // The parent has closed its own write end, so this returns 0 instead of waiting forever when
    // the child ends without writing.
    ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The test on n keeps a failed read, -1, from becoming a huge length.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::string(buf, n > 0 ? size_t(n) : 0);
    ::chmod(SavePath().c_str(), 0644);
    // The mode is back to readable, and the bytes must be the old ones, not the child's level 1.
    EXPECT_EQ(ReadSave(), intact);
    // No copy was set aside either: a file that cannot be read is not treated as damaged.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();

    // A folder where the file should be cannot be read either, and is left alone the same way.
    std::filesystem::remove(SavePath());
    // Needs no child, since reading a directory as a file fails for root too.
    std::filesystem::create_directory(SavePath());
    log.Clear();
    SaveData data = SaveData::Load(storage);
    EXPECT_TRUE(data.saveRefused());
    data.Save();
    EXPECT_TRUE(std::filesystem::is_directory(SavePath()));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("left as it is"), std::string::npos) << log.Entries()[0].text;
}

TEST_F(SaveDataTest, FailedSavesAndDeletesAreLogged) {
    SaveData data = SaveData::Load(storage);
    data.Save();
    // The whole folder has to go; with only the file gone, Save would simply create it again.
    std::filesystem::remove_all(dir.path());
    log.Clear();
    data.Save();
    // Two entries in this order because the text is enciphered, with its warning, before the write
    // fails.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0], NO_KEY);
    EXPECT_EQ(log.Entries()[1],
              (LogEntry{LogLevel::Error, "DirectoryNotFoundException Could not find a part of the path '" + SavePath() + "'."}));

    log.Clear();
    // A missing folder is an error for Delete, while a missing file in a folder that exists is
    // not, as the next test shows.
    SaveData::Delete(storage);
    EXPECT_EQ(log.Entries(),
              (std::vector<LogEntry>{{LogLevel::Error, "DirectoryNotFoundException Could not find a part of the path '" +
                                                           SavePath() + "'."}}));

    log.Clear();
    SaveData{}.Save();  // never loaded: no file of its own
    // Only the error: with no path the save gives up before enciphering, so the no-key warning is
    // absent.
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
