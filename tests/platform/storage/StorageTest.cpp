/*
 * Checks the storage layer from single file calls up to saved preferences, background writes and
 * the choice of data folder. File failures come back as values, preferences load in their
 * constructor and reach the disk on save, and background writes hand their results back through
 * the main-thread queue, which a frame step drains. The file tests work in a temporary folder of
 * their own, while the data-folder test changes the environment of the whole process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {

TEST(FileSystemTest, FailuresAreValuesNamingTheirKind) {
    test::TempDir dir;
    auto missing = FileSystem::ReadAllBytes((dir / "none.json").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().typeName, "FileNotFoundException");
    EXPECT_EQ(missing.error().message, "Could not find file '" + (dir / "none.json").string() + "'.");

    auto noFolder = FileSystem::WriteAllBytes((dir / "no/such/f").string(), "x");
    // A write returns an optional error, so a true result means failure, the reverse of a read,
    // where a true result holds the bytes.
    ASSERT_TRUE(noFolder);
    EXPECT_EQ(noFolder->typeName, "DirectoryNotFoundException");

    auto isDir = FileSystem::ReadAllBytes(dir.str());
    ASSERT_FALSE(isDir);
    EXPECT_EQ(isDir.error().typeName, "UnauthorizedAccessException");

    if (geteuid() != 0) {  // root reads everything
        test::WriteFile(dir / "locked", "x");
        chmod((dir / "locked").c_str(), 0);
        EXPECT_EQ(FileSystem::ReadAllBytes((dir / "locked").string()).error().typeName, "UnauthorizedAccessException");
    }
}

TEST(FileSystemTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaries) {
    test::TempDir dir;
    std::string path = (dir / "save.json").string();
    ASSERT_FALSE(FileSystem::WriteAllBytesAtomic(path, "old"));
    ASSERT_FALSE(FileSystem::WriteAllBytesAtomic(path, "new"));
    EXPECT_EQ(*FileSystem::ReadAllBytes(path), "new");
    int files = 0;
    // The directory iterator also lists names that begin with a dot, so a hidden temporary left by
    // either write would raise the count above 1.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(FileSystem::WriteAllBytesAtomic((dir / "gone/x").string(), "y").has_value());
}

TEST(PlayerPrefsTest, ValuesSurviveAReopenAndADamagedFileIsKeptAside) {
    test::TempDir dir;
    std::string file = (dir / "prefs.json").string();
    {
        PlayerPrefs p(file);
        p.SetInt("TestLevel", 12);
        p.SetFloat("volume", 0.5f);
        p.SetString("name", "オルベル");
        p.Save();
    }
    PlayerPrefs again(file);
    EXPECT_EQ(again.GetInt("TestLevel"), 12);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.5f);
    EXPECT_EQ(again.GetString("name"), "オルベル");
    EXPECT_EQ(again.GetInt("missing", 3), 3);
    EXPECT_EQ(again.GetInt("name", 4), 4);  // a string is not an integer

    LogCapture capture;
    // The first text is not JSON at all; the second is valid JSON but a list, which cannot hold
    // named values. Both must count as damaged, and each pass overwrites the file before a new
    // object loads it.
    for (const char* damagedText : {"{not json", "[1]"}) {
        test::WriteFile(file, damagedText);
        PlayerPrefs damaged(file);
        EXPECT_FALSE(damaged.HasKey("TestLevel"));
    }
    // A second damaged file does not replace the copy kept of the first.
    EXPECT_EQ(test::ReadFile(file + ".damaged.1"), "{not json");
    EXPECT_EQ(test::ReadFile(file + ".damaged.2"), "[1]");
    EXPECT_TRUE(capture.ContainsSubstring("kept it as " + file + ".damaged.2"));
}

TEST(PlayerPrefsTest, AFileThatCannotBeReadIsNotSavedOver) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "prefs.json");  // read fails, and is no first start
    LogCapture capture;
    PlayerPrefs prefs((dir / "prefs.json").string());
    prefs.SetInt("TestLevel", 3);
    // Saving after a failed load would replace data that was never read, so the object must
    // remember the failure and skip the write.
    prefs.Save();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.json"));
    EXPECT_EQ(capture.Entries().size(), 1u);  // the read; the save does not try
    EXPECT_TRUE(capture.ContainsSubstring("left as it is"));
    EXPECT_EQ(prefs.GetInt("TestLevel"), 3);  // the run goes on with its values in memory
}

class AsyncWriteTest : public test::EngineFixture {};

TEST_F(AsyncWriteTest, CompletionsReturnToTheMainThreadInOrder) {
    test::TempDir dir;
    auto& storage = engine.AddModule<Storage>(engine.mainThread(), dir.str());
    std::vector<std::string> done;
    auto id = std::this_thread::get_id();
    for (const char* name : {"a", "b/missing", "c"}) {
        // The name is captured by value because the callback runs after the loop variable is gone;
        // the list and the thread id outlive the frame step and are captured by reference.
        storage.writer().WriteAsync(storage.MakeFullPath(name), name, [&, name](std::optional<Error> e) {
            EXPECT_EQ(std::this_thread::get_id(), id);
            done.push_back(std::string(name) + (e ? ":" + e->typeName : ""));
        });
    }
    EXPECT_TRUE(done.empty());
    // Flushing waits for the writes, not for their callbacks. Those sit in the main-thread queue
    // until the next frame, so the list is still empty afterwards.
    storage.writer().Flush();
    EXPECT_TRUE(done.empty());  // posted, not run
    StepFrames(1);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b/missing:DirectoryNotFoundException", "c"}));
    EXPECT_EQ(test::ReadFile(dir / "c"), "c");
}

TEST(StorageTest, OpeningTheFolderRemovesTemporariesOfInterruptedWrites) {
    test::TempDir dir;
    test::WriteFile(dir / ".saveData.json.tmp123456", "half");
    test::WriteFile(dir / "saveData.json", "{}");
    // A leading dot and ".tmp" inside the name are not enough to mark a file as a leftover;
    // deleting on that alone would remove this one.
    test::WriteFile(dir / ".keep.tmpfile", "not ours");
    MainThreadQueue queue;
    // Construction alone does the clean-up, so the checks follow it directly.
    Storage storage(queue, dir.str());
    EXPECT_FALSE(std::filesystem::exists(dir / ".saveData.json.tmp123456"));
    EXPECT_TRUE(std::filesystem::exists(dir / "saveData.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / ".keep.tmpfile"));
}

TEST(StorageTest, DataFolderComesFromTheFlagThenXdgThenHome) {
    EXPECT_EQ(Storage::ResolveDataDir(std::string("/tmp/x")), "/tmp/x");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(Storage::ResolveDataDir(std::nullopt), "/xdg/marrowfen");
    unsetenv("XDG_DATA_HOME");
    // Copied into a string before HOME is changed, since setenv may invalidate the pointer that
    // getenv returned. The old value is put back at the end because later tests in this process
    // share the environment.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(Storage::ResolveDataDir(std::nullopt), "/home/p/.local/share/marrowfen");
    setenv("HOME", home.c_str(), 1);
}

}  // namespace mf
