/*
 * Checks how a JSON file of remote-config parameters is read, refused and turned into the values
 * for one install. Loading and parsing give either a parameter list or an error with a type name
 * and a message; that list and an install id then yield one value per parameter. The first test
 * reads a real asset under the source folder, so it depends on that file's keys and their order.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/sdk/RemoteConfigServer.hpp"

namespace mf {
namespace {

TEST(RemoteConfigServerTest, TheShippedServerFileIsUsable) {
    auto params = RemoteConfigServer::Load(MARROWFEN_SOURCE_DIR "/assets/RemoteConfig/server.json");
    ASSERT_TRUE(params) << params.error().ToString();
    // Asserted rather than expected, because the lines below index up to element 2 and must not
    // run on a shorter list.
    ASSERT_GE(params->size(), 3u);
    EXPECT_EQ((*params)[0].key, "TestGroup1");
    EXPECT_EQ((*params)[2].key, "TestGroup3");
}

TEST(RemoteConfigServerTest, VariantsSplitInstallsByPercentAndStayPut) {
    auto params = RemoteConfigServer::Parse(R"({"parameters": {
        "Split": {"defaultValue": "D", "variants": [{"value": "A", "percent": 30}, {"value": "B", "percent": 50}]},
        "Plain": {"defaultValue": "P"},
        "Empty": {"defaultValue": "", "variants": []}}})");
    ASSERT_TRUE(params) << params.error().ToString();
    // The ids are fixed strings, so the split does not hang on a random seed. For 4000 independent
    // draws the standard deviation of these counts is at most about 32, so 150 is a generous
    // margin that still catches swapped shares.
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) {
        std::string id = "install-" + std::to_string(i);
        auto values = RemoteConfigServer::ValuesFor(*params, id);
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[1], (std::pair<std::string, std::string>{"Plain", "P"}));
        EXPECT_EQ(values[2].second, "");
        EXPECT_EQ(values, RemoteConfigServer::ValuesFor(*params, id));  // stable
        ++counts[values[0].second];
    }
    // 30 % A, 50 % B, and the 20 % outside every bucket get the default.
    EXPECT_NEAR(counts["A"], 1200, 150);
    EXPECT_NEAR(counts["B"], 2000, 150);
    EXPECT_NEAR(counts["D"], 800, 150);
    double b = RemoteConfigServer::Bucket("x", "Split");
    EXPECT_GE(b, 0.0);
    EXPECT_LT(b, 100.0);
    // The parameter key takes part in the bucket too, so one install can fall at different places
    // in different splits.
    EXPECT_NE(RemoteConfigServer::Bucket("x", "Split"), RemoteConfigServer::Bucket("x", "Other"));
}

TEST(RemoteConfigServerTest, HostileOrMalformedFilesAreRefusedWithTheReason) {
    // Well-formed JSON: three objects around 50 lists make 53 levels, so the depth limit must
    // refuse it, not the syntax check.
    std::string deep = "{\"parameters\": {\"K\": {\"defaultValue\": \"v\", \"x\": " + std::string(50, '[') +
                       std::string(50, ']') + "}}}";
    struct Case {
        std::string text;
        std::string reason;
    };
    // Some rows also fix an order or a way of counting. Blanks alone are not JSON, yet the
    // oversized row expects the size message, so size is checked before syntax. Variants are
    // numbered from 1 in messages, and 60 + 41 = 101 is just over the limit.
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"parameters\": {", "not JSON"},
        {"{\"parameters\": {\"K\": {\"defaultValue\": \"\xff\"}}}", "not JSON"},
        {deep, "nested deeper than 8 levels"},
        {std::string(RemoteConfigServer::MAX_FILE_BYTES + 1, ' '), "larger than 1 MiB"},
        {"[]", "the top level must be an object with a \"parameters\" object"},
        {"{\"parameters\": []}", "the top level must be an object"},
        {"{\"parameters\": {\"bad key\": {\"defaultValue\": \"v\"}}}", "parameter \"bad key\": a key is 1 to 256"},
        {"{\"parameters\": {\"\\u001b[2J\": {\"defaultValue\": \"v\"}}}", "parameter \"\\u001b[2J\": a key"},
        {"{\"parameters\": {\"K\": {\"defaultValue\": 5}}}", "parameter \"K\": \"defaultValue\" must be a string"},
        {"{\"parameters\": {\"K\": \"v\"}}", "parameter \"K\": not an object"},
        {"{\"parameters\": {\"K\": {\"defaultValue\": \"v\", \"variants\": {}}}}", "\"variants\" must be a list"},
        {"{\"parameters\": {\"K\": {\"defaultValue\": \"v\", \"variants\": [{\"value\": \"a\", \"percent\": -1}]}}}",
         "variant 1: \"percent\" must be from 0 to 100"},
        {"{\"parameters\": {\"K\": {\"defaultValue\": \"v\", \"variants\": [{\"value\": \"a\", \"percent\": \"5\"}]}}}",
         "variant 1: \"percent\" must be a number"},
        {"{\"parameters\": {\"K\": {\"defaultValue\": \"v\", \"variants\": [{\"value\": 1, \"percent\": 5}]}}}",
         "variant 1: \"value\" must be a string"},
        {"{\"parameters\": {\"K\": {\"defaultValue\": \"v\", \"variants\": [{\"value\": \"a\", \"percent\": 60}, "
         "{\"value\": \"b\", \"percent\": 41}]}}}",
         "the variants' percentages add up to more than 100"},
    };
    for (const auto& c : cases) {
        auto r = RemoteConfigServer::Parse(c.text);
        ASSERT_FALSE(r) << c.reason;
        EXPECT_EQ(r.error().typeName, "FormatException");
        EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << r.error().message;
    }
    // The folder is missing as well as the file, and the error names the folder.
    auto missing = RemoteConfigServer::Load("/nonexistent/server.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().typeName, "DirectoryNotFoundException");
}

}  // namespace
}  // namespace mf
