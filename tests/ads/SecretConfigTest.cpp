/*
 * Checks how the ad and attribution keys are read into a record of optional strings, either from
 * SecretConfig.json among the assets or from a file named by an environment variable. A test
 * writes its JSON into a temporary folder, calls Load and compares both the record and the
 * captured log. Failures give an empty record and a single error line that must not contain key
 * material. The variable belongs to the whole process and outranks the asset, so the fixture
 * clears it before and after each test.
 */
#include "ads/SecretConfig.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

using mf::LogLevel;

// The SDK key must stay first, because one test checks everything from index 1 on as missing. A
// field added to the record has to be added here too, or the empty and complete checks will pass
// without looking at it.
std::vector<std::optional<std::string>> AllFields(const SecretConfig& c) {
    return {c.maxSdkKey,           c.maxInterstitialAdUnitIdAndroid, c.maxInterstitialAdUnitIdIos,
            c.maxRewardedAdUnitIdAndroid, c.maxRewardedAdUnitIdIos,   c.maxBannerAdUnitIdAndroid,
            c.maxBannerAdUnitIdIos, c.tenjinApiKey};
}

// Tests whether a value is present, not what it holds: an empty string would count as filled.
bool IsEmpty(const SecretConfig& c) {
    for (const auto& f : AllFields(c))
        if (f) return false;
    return true;
}

class SecretConfigTest : public ::testing::Test {
protected:
    SecretConfigTest() { unsetenv(SecretConfig::KEYS_FILE_VARIABLE); }
    ~SecretConfigTest() override { unsetenv(SecretConfig::KEYS_FILE_VARIABLE); }

    void WriteAsset(const std::string& text) { mf::test::WriteFile(dir / "SecretConfig.json", text); }
    // Counts errors alone, since the captured log also holds the Info line about the asset being
    // found.
    size_t ErrorCount() const {
        size_t n = 0;
        for (const auto& e : log.Entries()) n += e.level == LogLevel::Error;
        return n;
    }

    // Declared before resources, which is initialised from its path; members are built in this
    // order.
    mf::test::TempDir dir;
    mf::Resources resources{dir.str()};
    mf::LogCapture log;
};

// A missing asset is a normal state, so not even an Info line is written.
TEST_F(SecretConfigTest, NoAssetGivesAnEmptyRecordSilently) {
    EXPECT_TRUE(IsEmpty(SecretConfig::Load(resources)));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SecretConfigTest, AnUnreadableAssetIsOneErrorAndAnEmptyRecord) {
    // Four ways to fail: no JSON at all, an object that breaks off, an array where an object is
    // needed, and a number where a string is needed.
    const std::string cases[] = {
        "this is not JSON",
        "{\"maxSdkKey\":\"real-looking-key-1234",   // cut short: its value must not reach the log
        "[\"real-looking-key-1234\"]",
        "{\"maxSdkKey\":1234}",
    };
    for (const auto& text : cases) {
        WriteAsset(text);
        log.Clear();
        EXPECT_TRUE(IsEmpty(SecretConfig::Load(resources))) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Info, "SecretConfig.Load asset found.")) << text;
        ASSERT_EQ(ErrorCount(), 1u) << text;
        for (const auto& e : log.Entries()) {
            if (e.level != LogLevel::Error) continue;
            EXPECT_TRUE(e.text.starts_with("SecretConfig.Load Error. ArgumentException ")) << e.text;
            // Searching for the start of the value catches a message that quotes just part of it.
            EXPECT_EQ(e.text.find("real-looking-key"), std::string::npos) << e.text;
        }
    }
}

TEST_F(SecretConfigTest, MembersTheAssetLeavesOutStayNone) {
    WriteAsset("{\"maxSdkKey\":\"dev-key\",\"somethingElse\":\"ignored\"}");
    SecretConfig config = SecretConfig::Load(resources);
    EXPECT_EQ(config.maxSdkKey, "dev-key");
    auto fields = AllFields(config);
    // Starts at 1 because index 0 is the key that the asset does supply.
    for (size_t i = 1; i < fields.size(); ++i) EXPECT_FALSE(fields[i]) << "field " << i;
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"I SecretConfig.Load asset found."}));
}

TEST_F(SecretConfigTest, TheShippedAssetHoldsEveryKey) {
    mf::Resources shipped(MARROWFEN_SOURCE_DIR "/assets");
    SecretConfig config = SecretConfig::Load(shipped);
    for (const auto& f : AllFields(config)) {
        // ASSERT ends the test at a missing field, so neither the dereference below nor the one in
        // the log check touches an empty optional.
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->empty());
    }
    // Key values stay out of the log.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(*config.maxSdkKey), std::string::npos) << line;
}

TEST_F(SecretConfigTest, AKeysFileNamedAtStartUpReplacesTheAsset) {
    WriteAsset("{\"maxSdkKey\":\"from-asset\"}");
    const std::string file = (dir / "outside" / "keys.json").string();
    mf::test::WriteFile(file, "{\"maxSdkKey\":\"from-file\",\"tenjinApiKey\":\"attribution\"}");
    // The final 1 lets setenv replace a value that is already set, which the second call below
    // depends on.
    setenv(SecretConfig::KEYS_FILE_VARIABLE, file.c_str(), 1);
    SecretConfig config = SecretConfig::Load(resources);
    EXPECT_EQ(config.maxSdkKey, "from-file");
    EXPECT_EQ(config.tenjinApiKey, "attribution");

    // A keys file that was asked for and is not there is an error, not the development keys.
    const std::string missing = (dir / "nowhere.json").string();
    setenv(SecretConfig::KEYS_FILE_VARIABLE, missing.c_str(), 1);
    log.Clear();
    // The asset with "from-asset" is still in place, so an empty record shows that there is no
    // fallback to it.
    EXPECT_TRUE(IsEmpty(SecretConfig::Load(resources)));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"E SecretConfig.Load Error. FileNotFoundException Could not find file '" +
                                                     missing + "'."}));
}

}  // namespace
}  // namespace Orbel
