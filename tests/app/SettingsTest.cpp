// The game's settings assets load and hold usable values.
#include <gtest/gtest.h>

#include "app/HiddenCommandSettings.hpp"
#include "app/PrivacyPolicySettings.hpp"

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
