// The local analytics file keeps every event, so over thousands of levels it grows to megabytes;
// the memory the game holds for it must not grow with it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/core/MainThreadQueue.hpp"
#include "platform/sdk/AnalyticsStore.hpp"
#include "support/TempDir.hpp"

namespace mf {
namespace {

TEST(AnalyticsMemoryTest, AGrowingEventFileDoesNotGrowTheMemoryHeldForIt) {
    test::TempDir dir;
    MainThreadQueue mainThread;
    AnalyticsStore store(mainThread, (dir / "analytics.db").string());
    const std::string params = "{\"level\":1234,\"time\":56,\"placement\":\"Interstitial\",\"pad\":\"" +
                               std::string(40, 'p') + "\"}";
    auto storeEvents = [&](int count) {
        for (int batch = 0; batch < count / 1000; ++batch) {
            for (int i = 0; i < 1000; ++i) store.AddEvent(batch * 1000.0 + i, "ob_level_end", params);
            store.Flush();
        }
    };
    storeEvents(2000);  // the file, its schema and its first pages exist
    const sqlite3_int64 before = sqlite3_memory_used();
    storeEvents(40000);  // about 5 MB more file
    const sqlite3_int64 grown = sqlite3_memory_used() - before;
    EXPECT_LT(grown, 1 << 20) << "SQLite holds " << grown << " more bytes after 40,000 more events";
}

}  // namespace
}  // namespace mf
