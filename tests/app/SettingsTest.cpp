// The game's settings assets load and hold usable values.
#include <gtest/gtest.h>

#include "app/AdShowLimitSettings.hpp"
#include "app/HiddenCommandSettings.hpp"
#include "app/PrivacyPolicySettings.hpp"
#include "platform/sdk/HouseAdSettings.hpp"

namespace mf::test {
namespace {

TEST(SettingsTest, ThePrivacyPageAndTheTapCodeAreSetInTheAssets) {
    Resources resources(MARROWFEN_SOURCE_DIR "/assets");
    auto policy = resources.LoadSettings<PrivacyPolicySettings>("Settings/PrivacyPolicy");
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->url.rfind("https://", 0), 0u);
    auto code = resources.LoadSettings<HiddenCommandSettings>("Settings/HiddenCommand");
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->IsValid());
    // Longer than any ad the house network shows (15 s at most), or a slow ad would be cut short.
    auto limit = resources.LoadSettings<AdShowLimitSettings>("Settings/AdShowLimit");
    ASSERT_NE(limit, nullptr);
    EXPECT_TRUE(limit->IsValid());
    EXPECT_GT(limit->seconds, 2 * mf::HouseAdSettings::REWARDED_SECONDS);
}

TEST(SettingsTest, ATapCodeIsDigitsOneToNineOnly) {
    for (auto [code, valid] : {std::pair{"1397", true}, {"", false}, {"1390", false}, {"12a", false}, {"9", true}}) {
        HiddenCommandSettings s;
        s.password = code;
        EXPECT_EQ(s.IsValid(), valid) << code;
    }
}

}  // namespace
}  // namespace mf::test
