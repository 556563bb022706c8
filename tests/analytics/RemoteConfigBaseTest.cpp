/*
 * Checks how remote option texts turn into switches and clamped numbers, and how test groups are
 * read from the configuration and reported as user properties. The option helpers are called
 * statically through Options, which makes them public, and depend on no wrapper. The group tests
 * need a live FirebaseWrapper, whose calls the fake analytics records in order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "analytics/FirebaseFixture.hpp"
#include "analytics/RemoteConfigBase.hpp"
#include "analytics/TestGroups.hpp"

namespace Orbel::test {
namespace {

// Opens the helpers that derived classes use.
class Options : public RemoteConfigBase {
public:
    using RemoteConfigBase::GetBoolFromOption;
    using RemoteConfigBase::GetFloatFromOption;
    using RemoteConfigBase::GetIntFromOption;
    using RemoteConfigBase::RemoteConfigBase;
    using RemoteConfigBase::SetUserProperties;
};

using Opt = std::optional<std::string>;

TEST(RemoteConfigBaseTest, SwitchesAreExactlyOnOrOff) {
    struct Case {
        Opt option;
        bool defaultValue, expected;
    };
    // "on" is paired with a false default and "off" with a true one, so a right answer cannot come
    // from the default. "On" and "OFF" are paired so that ignoring case would fail.
    const Case cases[] = {
        {"on", false, true},   {"off", true, false},  {"On", false, false}, {"OFF", true, true},
        {"", true, true},      {std::nullopt, false, false}, {" on", false, false}, {"yes", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Options::GetBoolFromOption(c.option, c.defaultValue), c.expected) << c.option.value_or("<none>");
}

TEST(RemoteConfigBaseTest, NumbersAreClampedAndUnreadableOnesGiveTheDefault) {
    // Number parsing follows the current culture, which outlives a single test, so it is pinned
    // before the texts are read.
    mf::Culture::SetCurrent(mf::Culture::Invariant());
    struct IntCase {
        Opt option;
        int32_t expected;
    };
    // The range is 0 to 10 and the default 3. Readable numbers are clamped, so 15 gives 10, but
    // 2147483648 is one past the int32 maximum and counts as unreadable, giving 3 and not 10.
    const IntCase ints[] = {
        {"15", 10}, {"-4", 0}, {"7", 7}, {"seven", 3}, {"", 3}, {std::nullopt, 3}, {"2147483648", 3}, {"7.0", 3},
    };
    for (const auto& c : ints) EXPECT_EQ(Options::GetIntFromOption(c.option, 0, 10, 3), c.expected) << *c.option;

    struct FloatCase {
        Opt option;
        float expected;
    };
    // The range is 0.1 to 2 with default 1. "1e99" does not fit a float, so it gives 1 instead of
    // being clamped to 2.
    const FloatCase floats[] = {
        {"0.25", 0.25f}, {"-1", 0.1f}, {"9.5", 2.0f}, {"abc", 1.0f}, {"", 1.0f}, {std::nullopt, 1.0f}, {"1e99", 1.0f},
    };
    for (const auto& c : floats)
        EXPECT_EQ(Options::GetFloatFromOption(c.option, 0.1f, 2.0f, 1.0f), c.expected) << c.option.value_or("<none>");

    mf::Culture::SetCurrent(mf::Culture::For("de", "DE"));
    EXPECT_EQ(Options::GetFloatFromOption("1,5", 0.0f, 2.0f, 1.0f), 1.5f);
    // Put back so that later tests do not parse with a decimal comma.
    mf::Culture::SetCurrent(mf::Culture::Invariant());
}

class TestGroupsTest : public FirebaseFixture {};

TEST_F(TestGroupsTest, GroupsAreReadLiveAndReportedWithAbsentValuesKept) {
    WriteCache(R"({"overrideEnabled": false, "items": [{"key": "TestGroup1", "stringValue": "GameReward-SupportON"},
                  {"key": "TestGroup3", "stringValue": "LvBundle_A"}]})");
    // The fetch leaves out TestGroup1, so that cached group must be gone afterwards, not merged
    // in.
    remote->nextValues = {{"TestGroup3", "LvBundle_B"}};
    FirebaseWrapper& fw = Make();
    EXPECT_EQ(TestGroups::Key(3), "TestGroup3");
    EXPECT_EQ(TestGroups::Get(fw, 3), "LvBundle_A");  // the cached group first
    EXPECT_EQ(TestGroups::Get(fw, 2), std::nullopt);
    fw.Initialize(false);
    Frames(30);
    EXPECT_EQ(TestGroups::Get(fw, 3), "LvBundle_B");  // then the fetched one
    EXPECT_EQ(TestGroups::Get(fw, 1), std::nullopt);

    fw.SetUserProperty(TestGroups::UserPropertyPairs(fw));
    // A property without "=" was sent with no value: absent groups are reported, not skipped. The
    // app_open event comes after all six properties.
    EXPECT_EQ(analytics->Transcript(),
              (std::vector<std::string>{"check", "app", "collection:on", "property:TestGroup1", "property:TestGroup2",
                                        "property:TestGroup3=LvBundle_B", "property:TestGroup4", "property:TestGroup5",
                                        "property:TestGroup6", "event:app_open"}));
}

TEST_F(TestGroupsTest, SetUserPropertiesNumbersTheGroupsFromZero) {
    FirebaseWrapper& fw = Make();
    fw.Initialize(false);
    Frames(30);
    Options options(fw);
    // Names follow the position in the list, and an absent entry still uses up its number, so "C"
    // becomes test_group_2.
    options.SetUserProperties({"A", std::nullopt, "C"});
    std::vector<std::string> properties;
    for (const auto& c : analytics->CallsOf(mf::FakeAnalyticsSdk::CallKind::SetUserProperty))
        properties.push_back(c.name + "=" + c.value.value_or("<none>"));
    EXPECT_EQ(properties, (std::vector<std::string>{"test_group_0=A", "test_group_1=<none>", "test_group_2=C"}));
}

}  // namespace
}  // namespace Orbel::test
