/*
 * Compares version strings as numbers separated by full stops, and checks the step that reads a
 * single part and returns how many characters it used, which gives the start of the next part.
 */
#include "util/VersionStringUtil.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace Orbel {
namespace {

TEST(VersionStringUtilTest, ComparesPartByPartAsNumbers) {
    struct Case {
        std::optional<std::string_view> a, b;
        int expected;
    };
    // As text "1.10" would sort before "1.9"; as numbers 10 beats 9. A missing string ranks below
    // an empty one, which counts as version 0.
    const Case cases[] = {
        {"1.10", "1.9", 1},
        {"1.9", "1.10", -1},
        {"1.2", "1.2.0", 0},
        {"1.2.0.0", "1.2", 0},
        {"1.2a", "1.2", 0},         // letters are skipped
        {"v2.0-beta", "2", 0},
        {"", "0", 0},
        {"", "0.0.1", -1},
        {"1.2.3", "1.2.4", -1},
        {"10.0", "9.99.99", 1},
        {"1..2", "1.0.2", 0},       // an empty part is 0
        {std::nullopt, "1.0", -1},
        {"1.0", std::nullopt, 1},
        {std::nullopt, std::nullopt, 0},
        {std::nullopt, "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionStringUtil::Compare(c.a, c.b), c.expected)
            << (c.a ? *c.a : "<none>") << " vs " << (c.b ? *c.b : "<none>");
}

TEST(VersionStringUtilTest, ExtractVersionPartConsumesUpToAndWithTheFullStop) {
    uint64_t value = 99;
    EXPECT_EQ(VersionStringUtil::ExtractVersionPart("12.3", 0, value), 3u);
    EXPECT_EQ(value, 12u);
    EXPECT_EQ(VersionStringUtil::ExtractVersionPart("12.3", 3, value), 1u);
    EXPECT_EQ(value, 3u);
    // Position 4 is the end of the text: nothing is consumed, yet value is still reset to 0.
    EXPECT_EQ(VersionStringUtil::ExtractVersionPart("12.3", 4, value), 0u);
    EXPECT_EQ(value, 0u);
    // 2^64 + 1 wraps around to 1.
    EXPECT_EQ(VersionStringUtil::ExtractVersionPart("18446744073709551617", 0, value), 20u);
    EXPECT_EQ(value, 1u);
}

}  // namespace
}  // namespace Orbel
