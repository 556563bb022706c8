#include <gtest/gtest.h>

#include "platform/core/SystemLanguage.hpp"

namespace mf {
namespace {

// The China switch of the analytics front compares these values, so they must stay put.
TEST(DeviceLanguageTest, ChineseTagsGiveTheirOwnStableValues) {
    struct Case {
        const char* tag;
        SystemLanguage language;
        int value;
    };
    const Case cases[] = {
        {"zh", SystemLanguage::Chinese, 6},
        {"zh-Hans", SystemLanguage::ChineseSimplified, 40},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, 40},
        {"zh-Hant", SystemLanguage::ChineseTraditional, 41},
        {"zh-TW", SystemLanguage::ChineseTraditional, 41},
        {"ja", SystemLanguage::Japanese, 22},
    };
    for (const auto& c : cases) {
        auto lang = SystemLanguageFromTag(c.tag);
        ASSERT_TRUE(lang) << c.tag;
        EXPECT_EQ(*lang, c.language) << c.tag;
        EXPECT_EQ(static_cast<int>(*lang), c.value) << c.tag;
    }
}

}  // namespace
}  // namespace mf
