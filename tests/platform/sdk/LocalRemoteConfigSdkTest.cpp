/*
 * Runs a remote config SDK whose server is a JSON file in a temporary folder. A fetch completes in
 * a later frame, and fetched values take effect only with Activate. The install id and the values
 * live in a state file, which is how they pass from one SDK object to the next. Tests steer it
 * from outside by rewriting the server file, switching online off or moving clockBase.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/sdk/LocalRemoteConfigSdk.hpp"
#include "platform/storage/AsyncFileWriter.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {
namespace {

using Strings = std::vector<std::string>;

class LocalRemoteConfigSdkTest : public test::EngineFixture {
protected:
    // Every test starts with A=1 and B=2 on the server, written before any SDK exists.
    LocalRemoteConfigSdkTest() { Serve(R"({"parameters": {"A": {"defaultValue": "1"}, "B": {"defaultValue": "2"}}})"); }

    LocalRemoteConfigSdk& Make(uint64_t seed = 7) {
        LocalRemoteConfigSdk::Settings s;
        s.serverFile = (dir / "server.json").string();
        s.stateFile = StatePath();
        s.online = [this] { return online; };
        // The clock is a movable base plus the engine's time, so a test can skip hours by adding
        // to clockBase without stepping frames. Like online, it is read at call time and can
        // change after Make.
        s.clock = [this] { return clockBase + engine.time().RealtimeSinceStartup(); };
        s.installSeed = seed;
        // The old SDK has to be gone before the new one reads the same state file. Assignment
        // alone would build the new one first, with both alive at once.
        sdk.reset();
        sdk = std::make_unique<LocalRemoteConfigSdk>(engine.mainThread(), s);
        return *sdk;
    }
    void Serve(const std::string& json) { test::WriteFile(dir / "server.json", json); }
    std::string StatePath() const { return (dir / LocalRemoteConfigSdk::STATE_FILE).string(); }

    // Fetches, counting the frames until the completion arrives.
    int Fetch(double minimumCacheAge) {
        bool done = false;
        sdk->FetchAsync(minimumCacheAge, [&] { done = true; });
        int frames = 0;
        // 600 frames are 10 seconds at 60 a second. The cap makes a completion that never comes
        // fail the test instead of hanging it.
        while (!done && frames < 600) {
            StepFrames(1);
            ++frames;
        }
        EXPECT_TRUE(done);
        return frames;
    }
    Strings Values() {
        Strings out;
        for (const auto& key : sdk->Keys()) out.push_back(key + "=" + sdk->GetString(key).value());
        return out;
    }

    test::TempDir dir;
    bool online = true;
    double clockBase = 1.0e9;
    std::unique_ptr<LocalRemoteConfigSdk> sdk;
};

TEST_F(LocalRemoteConfigSdkTest, AFetchTakesTheLatencyAndIsActivatedOnRequest) {
    LocalRemoteConfigSdk& rc = Make();
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::NoFetchYet);
    int frames = Fetch(0);
    // 0.3 * 60 = 18 frames; the bound of 19 leaves one frame for rounding.
    EXPECT_GE(frames, 18);  // 0.3 s at 60 frames a second, never inside the call
    EXPECT_LE(frames, 19);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_TRUE(Values().empty());  // not yet in effect
    EXPECT_TRUE(rc.Activate());
    // The first call used up the fetched values, so there is nothing new to put into effect.
    EXPECT_FALSE(rc.Activate());
    EXPECT_EQ(Values(), (Strings{"A=1", "B=2"}));
    EXPECT_FALSE(rc.GetString("C"));
}

TEST_F(LocalRemoteConfigSdkTest, TheInstallIdIsMadeOnceAndKeptWithTheValuesInEffect) {
    // Kept as a copy, since the next Make destroys this SDK.
    std::string id = Make(1).installId();
    EXPECT_EQ(id.size(), 32u);
    Fetch(0);
    sdk->Activate();
    std::string other = Make(2).installId();  // a later run with another seed
    EXPECT_EQ(other, id);
    EXPECT_EQ(Values(), (Strings{"A=1", "B=2"}));  // in effect before any fetch of this run

    // An id that is a number and not a string counts as none.
    test::WriteFile(dir / LocalRemoteConfigSdk::STATE_FILE, "{\"installId\": 12}");
    LogCapture log;
    std::string fresh = Make(2).installId();
    EXPECT_NE(fresh, id);
    EXPECT_TRUE(log.ContainsSubstring("holds no install id; this install gets a new one"));
    // Another seed gives the same id, so it was read from the file and not made again.
    EXPECT_EQ(Make(3).installId(), fresh);  // and it is kept from then on
}

TEST_F(LocalRemoteConfigSdkTest, DamagedCachedValuesAreDroppedButTheInstallIdIsKept) {
    // The cached value 3 is a number where a string is expected. That spoils the cached values but
    // not the install id beside them.
    test::WriteFile(dir / LocalRemoteConfigSdk::STATE_FILE,
                    R"({"installId": "00ff", "fetched": {"time": 5, "values": {"A": 3}}})");
    LogCapture log;
    LocalRemoteConfigSdk& rc = Make();
    EXPECT_EQ(rc.installId(), "00ff");
    EXPECT_TRUE(log.ContainsSubstring("are damaged and were dropped"));
    EXPECT_FALSE(rc.Activate());
}

TEST_F(LocalRemoteConfigSdkTest, AFetchWithinTheMinimumCacheAgeAnswersFromTheCache) {
    LocalRemoteConfigSdk& rc = Make();
    Fetch(0);
    rc.Activate();
    Serve(R"({"parameters": {"A": {"defaultValue": "changed"}}})");
    LogCapture log;
    // Even an answer from the cache waits for the next frame and does not come inside the call.
    EXPECT_EQ(Fetch(12 * 3600.0), 1);  // no trip to the server
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_TRUE(log.ContainsSubstring("remote config: answered from the cache"));
    rc.Activate();
    EXPECT_EQ(Values(), (Strings{"A=1", "B=2"}));
    // 13 hours is more than the 12 allowed, so the next fetch goes to the server and finds the
    // changed value.
    clockBase += 13 * 3600.0;  // half a day later the cache is too old
    Fetch(12 * 3600.0);
    rc.Activate();
    EXPECT_EQ(Values(), (Strings{"A=changed"}));
}

TEST_F(LocalRemoteConfigSdkTest, FailuresLeaveTheValuesInEffectAndSayWhy) {
    LocalRemoteConfigSdk& rc = Make();
    Fetch(0);
    rc.Activate();
    struct Case {
        bool online;
        std::string server;
        LogLevel level;
        std::string reason;
    };
    const Case cases[] = {
        {false, "", LogLevel::Warning, "remote config: fetch failed: the internet is not reachable"},
        {true, "{\"parameters\": 3}", LogLevel::Error, "FormatException the top level must be an object"},
        {true, "{oops", LogLevel::Error, "FormatException not JSON"},
    };
    for (const auto& c : cases) {
        online = c.online;
        if (!c.server.empty()) Serve(c.server);
        LogCapture log;
        Fetch(0);
        EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure) << c.reason;
        bool found = false;
        // Level and text must match in the same entry; a fitting reason logged at another level
        // does not count.
        for (const auto& e : log.Entries()) found |= e.level == c.level && e.text.find(c.reason) != std::string::npos;
        EXPECT_TRUE(found) << c.reason;
        // A failed fetch leaves nothing to activate, so the values from the first fetch stay in
        // effect.
        EXPECT_FALSE(rc.Activate());
        EXPECT_EQ(Values(), (Strings{"A=1", "B=2"}));
    }
    // The last case left online true, so this failure comes from the missing file alone.
    std::filesystem::remove(dir / "server.json");
    LogCapture log;
    Fetch(0);
    EXPECT_TRUE(log.ContainsSubstring("Could not find file '" + (dir / "server.json").string() + "'."));
}

TEST_F(LocalRemoteConfigSdkTest, TooManyServerFetchesInAnHourAreThrottled) {
    LocalRemoteConfigSdk& rc = Make();
    // A minimum age of 0 keeps the cache from answering, so each pass counts as a server fetch and
    // the loop uses up the allowance exactly.
    for (size_t i = 0; i < LocalRemoteConfigSdk::MAX_SERVER_FETCHES; ++i) {
        Fetch(0);
        EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    }
    Fetch(0);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Throttled);
    // Moves the clock an hour on, so the earlier fetches no longer count against the limit.
    clockBase += 3600;
    Fetch(0);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(LocalRemoteConfigSdkTest, ACompletionDueAfterTheSdkIsGoneIsDropped) {
    Make();
    bool called = false;
    sdk->FetchAsync(0, [&] { called = true; });
    // The fetch is still waiting out its 0.3 s here. The engine outlives the SDK and runs well
    // past that time, so the pending completion must notice that its owner is gone.
    sdk.reset();
    StepSeconds(1);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace mf
