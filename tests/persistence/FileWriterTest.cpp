/*
 * Checks a queue of file writes that hands its requests one at a time to the storage's background
 * writer and reports each result in a later frame. The tests queue writes, then alternate between
 * flushing the background writer and stepping a frame until the expected callbacks have come. They
 * cover request order, a failure in mid-queue, a request made from a callback, and a writer
 * destroyed with work pending.
 */
#include "persistence/FileWriter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/storage/Storage.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

class FileWriterTest : public mf::test::EngineFixture {
protected:
    // Runs frames until `done`, letting the background thread finish each write in between.
    void RunUntil(const std::function<bool()>& done) {
        // The limit is in real time, so a completion that never comes fails the test after about
        // ten seconds instead of hanging it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            storage.writer().Flush();
            StepFrames(1);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(done());
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Members are destroyed in reverse order: the writer goes before the storage it refers to, and
    // the folder after both.
    mf::test::TempDir dir;
    mf::Storage storage{engine.mainThread(), dir.str()};
    FileWriter writer{storage.writer()};
    std::vector<std::string> calls;
};

TEST_F(FileWriterTest, WritesOneAfterAnotherInRequestOrder) {
    auto expectWritten = [this](std::string name, std::string content) {
        // Name and content are captured by value, because the callback runs long after
        // expectWritten has returned.
        return [this, name, content](std::optional<mf::Error> err) {
            EXPECT_FALSE(err) << name;
            // Each completion comes after its own file is complete.
            EXPECT_EQ(mf::test::ReadFile(dir / name), content) << name;
            calls.push_back(name);
        };
    };
    // a.json is requested twice. Its first callback must still read "first", so the third request
    // may not be written before that callback has run.
    writer.SaveAsync(Path("a.json"), std::string_view("first"), expectWritten("a.json", "first"));
    // The length 4 is given because the text begins with a zero byte, where a plain literal would
    // end.
    writer.SaveAsync(Path("b.bin"), std::vector<uint8_t>{0, 1, 2, 0xff}, expectWritten("b.bin", std::string("\0\1\2\xff", 4)));
    writer.SaveAsync(Path("a.json"), std::string_view("オルベル"), expectWritten("a.json", "オルベル"));
    // Only the head is handed to the background thread; the others wait their turn.
    EXPECT_EQ(writer.QueuedCount(), 3u);
    // Either 0 or 1, depending on whether the background thread has already taken the head.
    EXPECT_LE(storage.writer().QueuedCount(), 1u);
    EXPECT_TRUE(calls.empty());  // never inside the request

    RunUntil([&] { return calls.size() == 3; });
    EXPECT_EQ(calls, (std::vector<std::string>{"a.json", "b.bin", "a.json"}));
    EXPECT_EQ(mf::test::ReadFile(dir / "a.json"), "オルベル");  // the later request wins
    EXPECT_EQ(writer.QueuedCount(), 0u);
}

TEST_F(FileWriterTest, AFailedWriteEndsOnlyItsOwnRequest) {
    std::optional<mf::Error> failure;
    writer.SaveAsync(Path("missing/folder/x.json"), std::string_view("x"), [&](std::optional<mf::Error> err) {
        failure = err;
        calls.push_back("bad");
    });
    // A null callback is allowed. Nothing reports this write, but good.json is queued behind it,
    // so that file's callback shows this one is finished.
    writer.SaveAsync(Path("silent.json"), std::string_view(""), nullptr);
    writer.SaveAsync(Path("good.json"), std::string_view("ok"), [&](std::optional<mf::Error> err) {
        EXPECT_FALSE(err);
        calls.push_back("good");
    });
    RunUntil([&] { return calls.size() == 2; });
    EXPECT_EQ(calls, (std::vector<std::string>{"bad", "good"}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->typeName, "DirectoryNotFoundException");
    EXPECT_EQ(mf::test::ReadFile(dir / "good.json"), "ok");
    ASSERT_TRUE(std::filesystem::exists(dir / "silent.json"));
    EXPECT_EQ(std::filesystem::file_size(dir / "silent.json"), 0u);  // an empty text, an empty file
}

TEST_F(FileWriterTest, ACallbackMayQueueTheNextWrite) {
    writer.SaveAsync(Path("chain.json"), std::string_view("1"), [&](std::optional<mf::Error>) {
        calls.push_back("1");
        // Queued while the first completion is still being called, so the queue must accept a
        // request at that moment and carry on with it.
        writer.SaveAsync(Path("chain.json"), std::string_view("2"), [&](std::optional<mf::Error>) { calls.push_back("2"); });
    });
    RunUntil([&] { return calls.size() == 2; });
    EXPECT_EQ(mf::test::ReadFile(dir / "chain.json"), "2");
}

TEST_F(FileWriterTest, CompletionsOfADestroyedWriterAreNotCalled) {
    bool called = false;
    {
        FileWriter shortLived(storage.writer());
        shortLived.SaveAsync(Path("late.json"), std::string_view("x"), [&](std::optional<mf::Error>) { called = true; });
        shortLived.SaveAsync(Path("dropped.json"), std::string_view("y"), [&](std::optional<mf::Error>) { called = true; });
    }
    // Finishes a write that was already handed over, then gives a leftover completion three frames
    // in which to show itself.
    storage.writer().Flush();
    StepFrames(3);
    EXPECT_FALSE(called);
    // Only the second file is checked: the first may have reached the background thread before the
    // writer was destroyed.
    EXPECT_FALSE(std::filesystem::exists(dir / "dropped.json"));
}

}  // namespace
}  // namespace Orbel
