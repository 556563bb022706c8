/*
 * Looks up regions by two or three letter codes and checks how much of the answer survives when
 * the code or the table is no good. A malformed code gives nothing, while a well-formed but
 * unknown one still gives a region built from the code itself. The table path is shared by all
 * lookups, so the test that changes it must set it back.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/DeviceRegion.hpp"
#include "support/TempDir.hpp"

namespace mf {
namespace {

TEST(DeviceRegionTest, CodesOfEitherFormAndCaseFindTheSameRegionFromTheIsoTables) {
    struct Case {
        const char* code;
        const char* name;
        const char* two;
        const char* three;
    };
    const Case cases[] = {
        {"CN", "China", "CN", "CHN"},
        {"chn", "China", "CN", "CHN"},
        {"Tw", "Taiwan", "TW", "TWN"},  // the table's everyday name, not its official one
        {"DEU", "Germany", "DE", "DEU"},
        {"jp", "Japan", "JP", "JPN"},
    };
    for (const auto& c : cases) {
        auto r = DeviceRegion::FromCode(c.code);
        ASSERT_TRUE(r) << c.code;
        EXPECT_EQ(r->displayName, c.name) << c.code;
        EXPECT_EQ(r->twoLetterISORegionName, c.two) << c.code;
        EXPECT_EQ(r->threeLetterISORegionName, c.three) << c.code;
    }
}

TEST(DeviceRegionTest, CurrentFollowsTheApplicationAndIsAbsentWithoutARegion) {
    Application app;
    EXPECT_FALSE(DeviceRegion::Current(app));
    app.region = "GBR";
    auto r = DeviceRegion::Current(app);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->twoLetterISORegionName, "GB");
    // A digit or a fourth letter makes the code malformed, which is a different outcome from the
    // unknown "zz" below.
    EXPECT_FALSE(DeviceRegion::FromCode("C1"));
    EXPECT_FALSE(DeviceRegion::FromCode("CHNA"));
}

TEST(DeviceRegionTest, UnknownCodesAndAMissingTableStillKeepTheCodeItself) {
    LogCapture log;
    auto unknown = DeviceRegion::FromCode("zz");
    ASSERT_TRUE(unknown);
    // The code, in upper case, also serves as the name; the three letter form stays empty.
    EXPECT_EQ(*unknown, (RegionInfo{"ZZ", "ZZ", ""}));
    EXPECT_TRUE(log.ContainsSubstring("region ZZ is not in the ISO 3166-1 table"));

    test::TempDir dir;
    // Valid JSON with a number where the entries belong, so it is the shape that gets refused, not
    // the syntax.
    test::WriteFile(dir / "broken.json", "{\"3166-1\": 5}");
    DeviceRegion::SetTablePath((dir / "broken.json").string());
    auto china = DeviceRegion::FromCode("chn");
    // Put back before the assertions: a failing ASSERT leaves the test at once, and later tests
    // would then read the broken table.
    DeviceRegion::SetTablePath("");
    ASSERT_TRUE(china);
    // The code is kept in the field that fits its length, and the other form stays empty for want
    // of a table.
    EXPECT_EQ(china->threeLetterISORegionName, "CHN");
    EXPECT_EQ(china->twoLetterISORegionName, "");
    EXPECT_TRUE(log.ContainsSubstring("is not an ISO 3166-1 table"));
    EXPECT_EQ(DeviceRegion::FromCode("CHN")->twoLetterISORegionName, "CN");  // the real table is back
}

}  // namespace
}  // namespace mf
