/*
 * Plays haptics on an engine stepped by hand and checks the record kept of them, which works
 * without any controller to rumble. StepFrames moves the frame number stamped on each call, and
 * the enabled switch decides whether a call is recorded at all. The record is bounded and gives up
 * older calls for newer ones.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/device/Haptics.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

class HapticsTest : public test::EngineFixture {
protected:
    // The base fixture is constructed first, so engine is ready when the module is added to it.
    HapticsTest() : haptics(engine.AddModule<Haptics>(engine)) {}
    Haptics& haptics;
};

TEST_F(HapticsTest, EveryCallIsRecordedWithItsFrameInOrder) {
    // Three steps from the start make the first call's frame 3, and one more step makes it 4 for
    // the rest.
    StepFrames(3);
    haptics.Play(HapticType::MediumImpact);
    StepFrames(1);
    haptics.Play(HapticType::Success);
    haptics.Play(HapticType::Success);  // the first cup: two in the same frame
    haptics.Play(HapticType::LightImpact);
    EXPECT_EQ(haptics.calls(), (std::vector<HapticCall>{{HapticType::MediumImpact, 3},
                                                        {HapticType::Success, 4},
                                                        {HapticType::Success, 4},
                                                        {HapticType::LightImpact, 4}}));
    EXPECT_EQ(haptics.Count(HapticType::Success), 2);
    EXPECT_FALSE(haptics.HasController());  // headless: nothing is felt
    haptics.ClearCalls();
    EXPECT_TRUE(haptics.calls().empty());
}

TEST_F(HapticsTest, SwitchedOffItRecordsNothing) {
    haptics.enabled = false;
    haptics.Play(HapticType::MediumImpact);
    EXPECT_TRUE(haptics.calls().empty());
    // Switching on again does not bring back the call made meanwhile: the record ends with one
    // entry, not two.
    haptics.enabled = true;
    haptics.Play(HapticType::MediumImpact);
    EXPECT_EQ(haptics.calls().size(), 1u);
}

TEST_F(HapticsTest, TheRecordKeepsTheLatestCallsOnly) {
    // Ten calls more than the record may hold, then one of another type to tell the newest apart.
    // The size is only bounded from above, so dropping several old calls at a time is allowed.
    for (size_t i = 0; i < Haptics::MAX_RECORDED + 10; ++i) haptics.Play(HapticType::Selection);
    haptics.Play(HapticType::Failure);
    EXPECT_LE(haptics.calls().size(), Haptics::MAX_RECORDED);
    EXPECT_EQ(haptics.calls().back().type, HapticType::Failure);
}

TEST_F(HapticsTest, AWindowWithoutAControllerStaysSilent) {
    // Must be cleared before the frames are stepped, as the search for a controller happens during
    // them.
    engine.application().headless = false;
    StepFrames(2);  // looks for a controller: the test machine has none
    EXPECT_FALSE(haptics.HasController());
    haptics.Play(HapticType::HeavyImpact);
    // Recorded although nothing could rumble.
    EXPECT_EQ(haptics.calls().size(), 1u);
    // Stronger impacts rumble harder and longer.
    EXPECT_LT(Haptics::RumbleOf(HapticType::LightImpact).low, Haptics::RumbleOf(HapticType::MediumImpact).low);
    EXPECT_LT(Haptics::RumbleOf(HapticType::MediumImpact).milliseconds, Haptics::RumbleOf(HapticType::HeavyImpact).milliseconds);
}

}  // namespace mf
