/*
 * Exercises the remote-configuration half of FirebaseWrapper with a real cache file and a scripted
 * remote. The wrapper reads its cache while it is being constructed, so a test writes the file
 * first and calls Make() afterwards. Where a fetch matters, the values or status on `remote` are
 * scripted before Fetch() runs Initialize and steps the frames. Results are then read from the
 * getters, the item list, the text of the cache file and the captured log. A LogCapture has to
 * exist before the step whose entries it should see.
 */
#include <gtest/gtest.h>

#include "analytics/FirebaseFixture.hpp"
#include "platform/core/Log.hpp"

namespace Orbel::test {
namespace {

using Item = FirebaseWrapper::ConfigDataItem;
using Items = std::vector<Item>;

// Builds the cache on a single line, unlike the indented layout the wrapper writes, so comparing
// the file with this text also reveals a rewrite of equal data. For {{"a", "1"}} it gives
// {"overrideEnabled": false, "items": [{"key": "a", "stringValue": "1"}]}. Nothing is escaped, so
// keys and values must not contain quotes, backslashes or control characters.
std::string CacheJson(const Items& items, bool overrideEnabled = false) {
    std::string json = std::string("{\"overrideEnabled\": ") + (overrideEnabled ? "true" : "false") + ", \"items\": [";
    for (size_t i = 0; i < items.size(); ++i)
        json += (i ? ", " : "") + std::string("{\"key\": \"") + items[i].key + "\", \"stringValue\": \"" +
                items[i].stringValue + "\"}";
    return json + "]}";
}

class FirebaseWrapperRemoteConfigTest : public FirebaseFixture {
protected:
    // Initialize and let the dependency check and the scripted fetch complete.
    void Fetch(FirebaseWrapper& fw, bool forced = false) {
        // Initialize only starts the work; the result arrives while frames are stepped, so checks
        // on fetched values belong after this helper.
        fw.Initialize(forced);
        Frames(30);
    }
};

TEST_F(FirebaseWrapperRemoteConfigTest, TheCacheIsInEffectFromConstruction) {
    WriteCache(CacheJson({{"TestGroup1", "GameReward-SupportON"}, {"TestGroup3", "LvBundle_A"}}, true));
    FirebaseWrapper& fw = Make();
    EXPECT_TRUE(fw.RemoteConfigReady());
    EXPECT_FALSE(fw.RemoteConfigInitializing());
    EXPECT_TRUE(fw.AnalyticsInitializing());
    EXPECT_EQ(fw.GetConfigString("TestGroup3", std::nullopt), "LvBundle_A");
    EXPECT_EQ(fw.remoteConfigCachePath(), CachePath());
    // Flushing first puts any queued write on disk; without it, an unwanted rewrite could still be
    // pending when the file is compared.
    storage->writer().Flush();
    EXPECT_EQ(mf::test::ReadFile(CachePath()), CacheJson({{"TestGroup1", "GameReward-SupportON"},
                                                          {"TestGroup3", "LvBundle_A"}}, true));  // not written back
}

TEST_F(FirebaseWrapperRemoteConfigTest, TypedGettersParseOrFallBack) {
    // The spaces around -12 are deliberate: the integer getter has to accept them.
    WriteCache(CacheJson({{"count", " -12 "},
                          {"word", "twelve"},
                          {"wide", "4294967297"},
                          {"huge", "99999999999999999999"},
                          {"ratio", "1,5"},
                          {"empty", ""}}));
    FirebaseWrapper& fw = Make();
    EXPECT_EQ(fw.GetConfigInt("count", 5), -12);
    EXPECT_EQ(fw.GetConfigInt("word", 5), 0);   // present but not a number: 0, not the default
    EXPECT_EQ(fw.GetConfigInt("absent", 5), 5);
    EXPECT_EQ(fw.GetConfigInt("wide", 5), 1);   // 2^32 + 1 keeps its low 32 bits
    EXPECT_EQ(fw.GetConfigInt("huge", 5), 0);   // beyond 64 bits
    EXPECT_EQ(fw.GetConfigInt("empty", 5), 0);
    // Starting from 99 shows that a failed lookup still overwrites the output, here with 0.
    int32_t i = 99;
    EXPECT_FALSE(fw.GetConfig("absent", i));
    EXPECT_EQ(i, 0);

    EXPECT_EQ(fw.GetConfigFloat("ratio", 2.0f), 15.0f);  // invariant culture: the comma groups
    // The text is parsed under the culture current at the call, not when the cache loads: the same
    // "1,5" that read as 15 now reads as 1.5 with no reload.
    mf::Culture::SetCurrent(mf::Culture::For("de", "DE"));
    EXPECT_EQ(fw.GetConfigFloat("ratio", 2.0f), 1.5f);
    EXPECT_EQ(fw.GetConfigFloat("word", 2.0f), 0.0f);
    EXPECT_EQ(fw.GetConfigFloat("absent", 2.0f), 2.0f);

    EXPECT_EQ(fw.GetConfigString("word", "x"), "twelve");
    EXPECT_EQ(fw.GetConfigString("absent", "x"), "x");
    EXPECT_EQ(fw.GetConfigString("absent", std::nullopt), std::nullopt);
    // The old text must be cleared on a missing key, while a key present with an empty text counts
    // as found and yields "" instead of nullopt.
    std::optional<std::string> s = "stale";
    EXPECT_FALSE(fw.GetConfig("absent", s));
    EXPECT_FALSE(s);
    EXPECT_TRUE(fw.GetConfig("empty", s));
    EXPECT_EQ(s, "");
}

TEST_F(FirebaseWrapperRemoteConfigTest, AnUnreadableValueIsReportedOncePerKey) {
    WriteCache(CacheJson({{"word", "twelve"}}));
    FirebaseWrapper& fw = Make();
    // Capturing starts after construction, because the wrapper logs its configuration dump there
    // and that entry would spoil the count of one.
    mf::LogCapture log;
    fw.GetConfigInt("word", 1);
    fw.GetConfigInt("word", 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text, "FirebaseManager: the remote value of word is not an integer; it reads as 0");
}

TEST_F(FirebaseWrapperRemoteConfigTest, TheDumpCutsValuesOver32Characters) {
    const std::string exactly32(32, 'x');
    const std::string forty(40, 'y');
    // The limit counts characters, not bytes. Each kana takes 3 bytes in UTF-8, so the text has 99
    // bytes, and dropping the last 3 leaves the 32 whole characters expected below.
    const std::string kana = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむ";  // 33 characters
    Items items{{"a", exactly32}, {"b", forty}, {"c", kana}, {"d", ""}};
    EXPECT_EQ(FirebaseWrapper::DumpRemoteConfigText(&items),
              "[Fireabse.RemoteConfig]\n\ta = " + exactly32 + "\n\tb = " + std::string(32, 'y') + "...\n\tc = " +
                  kana.substr(0, kana.size() - 3) + "...\n\td = \n");
    // A null list is accepted and gives the header alone.
    EXPECT_EQ(FirebaseWrapper::DumpRemoteConfigText(nullptr), "[Fireabse.RemoteConfig]\n");

    WriteCache(CacheJson({{"b", forty}}));
    // Here the capture has to come before Make(), since the dump under test is logged during
    // construction.
    mf::LogCapture log;
    Make();
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "[Fireabse.RemoteConfig]\n\tb = " + std::string(32, 'y') + "...\n"));
}

TEST_F(FirebaseWrapperRemoteConfigTest, AShorterFetchReplacesTheConfigurationAndRewritesTheCache) {
    // Three cached keys and a set override flag meet a fetch of two keys in another order, so
    // merging, keeping the old order or keeping the flag would each show up below.
    WriteCache(CacheJson({{"TestGroup1", "old"}, {"TestGroup2", "Prasise-Text"}, {"Extra", "1"}}, true));
    remote->nextValues = {{"TestGroup2", "Prasise-Emoji"}, {"TestGroup1", "new"}};
    FirebaseWrapper& fw = Make();
    EXPECT_EQ(fw.GetConfigString("Extra", std::nullopt), "1");
    Fetch(fw);
    EXPECT_EQ(fw.ConfigItems(), (Items{{"TestGroup2", "Prasise-Emoji"}, {"TestGroup1", "new"}}));
    EXPECT_EQ(fw.GetConfigString("Extra", std::nullopt), std::nullopt);
    // The whole text is compared: four-space indents, items in fetched order, the flag back to
    // false and no newline at the end.
    EXPECT_EQ(mf::test::ReadFile(CachePath()),
              "{\n"
              "    \"overrideEnabled\": false,\n"
              "    \"items\": [\n"
              "        {\n"
              "            \"key\": \"TestGroup2\",\n"
              "            \"stringValue\": \"Prasise-Emoji\"\n"
              "        },\n"
              "        {\n"
              "            \"key\": \"TestGroup1\",\n"
              "            \"stringValue\": \"new\"\n"
              "        }\n"
              "    ]\n"
              "}");
    EXPECT_EQ(remote->activateCalls, 1);
}

TEST_F(FirebaseWrapperRemoteConfigTest, AFailedFetchLeavesTheConfigurationAndTheFileAlone) {
    const std::string cache = CacheJson({{"TestGroup1", "kept"}});
    WriteCache(cache);
    remote->nextStatus = mf::LastFetchStatus::Throttled;
    // A value is scripted although the fetch fails, so if the status were ignored, "never" would
    // replace "kept".
    remote->nextValues = {{"TestGroup1", "never"}};
    FirebaseWrapper& fw = Make();
    Fetch(fw);
    EXPECT_EQ(fw.GetConfigString("TestGroup1", std::nullopt), "kept");
    EXPECT_EQ(mf::test::ReadFile(CachePath()), cache);
    EXPECT_TRUE(fw.RemoteConfigReady());
}

TEST_F(FirebaseWrapperRemoteConfigTest, AKeyThatCannotBeReadIsSkipped) {
    // The failing key sits between two good ones, which proves that reading goes on after the
    // exception instead of stopping at "a".
    remote->nextValues = {{"a", "1"}, {"broken", "2"}, {"c", "3"}};
    remote->failingKeys = {"broken"};
    mf::LogCapture log;
    FirebaseWrapper& fw = Make();
    Fetch(fw);
    EXPECT_EQ(fw.ConfigItems(), (Items{{"a", "1"}, {"c", "3"}}));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Exception, "InvalidOperationException: cannot read the value of broken"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "Firebase RemoteConfig Fetched."));
    EXPECT_TRUE(fw.RemoteConfigReady());
}

TEST_F(FirebaseWrapperRemoteConfigTest, MissingOrDamagedCachesLeaveTheConfigurationEmpty) {
    struct Case {
        std::optional<std::string> content;
        mf::LogLevel level;
        std::string logged;
    };
    // The cases run from no file and cut-off JSON to well-formed JSON of the wrong shape. One bad
    // item discards the whole cache: where a valid "a" is followed by the bare text "b", the list
    // must still end up empty.
    const Case cases[] = {
        {std::nullopt, mf::LogLevel::Warning, "Could not find file '" + CachePath() + "'."},
        {"{\"items\": [", mf::LogLevel::Exception, "ArgumentException: The remote-configuration cache " + CachePath() +
                                                        " is not JSON."},
        {"{\"overrideEnabled\": false}", mf::LogLevel::Exception, "has no \"items\" list"},
        {"{\"items\": [{\"key\": \"a\"}]}", mf::LogLevel::Exception, "has an item without a \"key\" and a"},
        {"[{\"items\": []}]", mf::LogLevel::Exception, "has no \"items\" list"},
        {"{\"items\": {\"key\": \"a\", \"stringValue\": \"1\"}}", mf::LogLevel::Exception, "has no \"items\" list"},
        {"{\"items\": [{\"key\": \"a\", \"stringValue\": \"1\"}, \"b\"]}", mf::LogLevel::Exception,
         CachePath() + " has an item without a \"key\" and a \"stringValue\" text."},
        {"{\"items\": [{\"key\": \"a\", \"stringValue\": 1}]}", mf::LogLevel::Exception,
         "has an item without a \"key\" and a"},
    };
    for (const auto& c : cases) {
        // Removes what the previous case wrote, so a case without content really starts with no
        // file.
        std::filesystem::remove(CachePath());
        if (c.content) WriteCache(*c.content);
        mf::LogCapture log;
        FirebaseWrapper& fw = Make();
        EXPECT_FALSE(fw.RemoteConfigReady()) << c.logged;
        EXPECT_TRUE(fw.RemoteConfigInitializing());
        EXPECT_TRUE(fw.ConfigItems().empty());
        bool found = false;
        // Level and text must match within the same entry; other entries may be present, and the
        // text need only be contained.
        for (const auto& e : log.Entries()) found |= e.level == c.level && e.text.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.logged;
    }
}

TEST_F(FirebaseWrapperRemoteConfigTest, ACacheWithMembersThisVersionLacksLoadsAndAFlagOfAnotherKindIsNamed) {
    // Two kinds of mismatch are mixed: "version" and "valueSource" are unknown members, while
    // "overrideEnabled" is known but holds a string. Only the latter is named in the expected
    // warning, and neither stops the items from loading.
    WriteCache(R"({"version": 2, "overrideEnabled": "yes",)"
               R"( "items": [{"key": "a", "valueSource": "remote", "stringValue": "1"}]})");
    mf::LogCapture log;
    FirebaseWrapper& fw = Make();
    EXPECT_TRUE(fw.RemoteConfigReady());
    EXPECT_EQ(fw.ConfigItems(), (Items{{"a", "1"}}));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Warning,
                             "The remote-configuration cache " + CachePath() +
                                 " has members that cannot be read; they take their defaults: 'overrideEnabled' "
                                 "(expected true or false, got a string)"));
}

TEST_F(FirebaseWrapperRemoteConfigTest, ARepeatedKeyInTheCacheKeepsItsPlaceAndTheLaterValue) {
    // The second "a" updates the first slot instead of adding one, so a=1, b=2, a=3 becomes a=3,
    // b=2, and the log names the repeated key.
    WriteCache(CacheJson({{"a", "1"}, {"b", "2"}, {"a", "3"}}));
    mf::LogCapture log;
    FirebaseWrapper& fw = Make();
    EXPECT_EQ(fw.ConfigItems(), (Items{{"a", "3"}, {"b", "2"}}));
    EXPECT_TRUE(log.ContainsSubstring("remote key a appears twice"));
}

TEST_F(FirebaseWrapperRemoteConfigTest, ACacheWriteFailureIsLoggedAndTheConfigurationStays) {
    remote->nextValues = {{"a", "1"}};
    mf::LogCapture log;
    // Constructed directly instead of through Make() to pass a cache path whose directory does not
    // exist, which makes the write after the fetch fail.
    firebase = std::make_unique<FirebaseWrapper>(engine, *fileWriter, (dir / "missing" / "cache.json").string());
    Fetch(*firebase);
    EXPECT_EQ(firebase->GetConfigString("a", std::nullopt), "1");
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error,
                             "Could not find a part of the path '" + (dir / "missing" / "cache.json").string() + "'."));
}

TEST_F(FirebaseWrapperRemoteConfigTest, DeleteCacheRemovesTheFileAndToleratesItsAbsence) {
    WriteCache(CacheJson({{"a", "1"}}));
    FirebaseWrapper& fw = Make();
    // Started after construction so that the closing check sees only entries from the two
    // deletions.
    mf::LogCapture log;
    fw.DeleteCache();
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
    // This static form needs no wrapper instance. By now the file is gone, and the log must stay
    // empty all the same.
    FirebaseWrapper::DeleteCacheDefaultPath(*storage);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(fw.GetConfigString("a", std::nullopt), "1");  // the configuration in memory stays
}

}  // namespace
}  // namespace Orbel::test
