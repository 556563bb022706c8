#include "util/MiscUtil.hpp"

#include <gtest/gtest.h>

namespace Orbel {
namespace {

TEST(MiscUtilTest, MakeColorA1ReadsRedGreenBlueFromHighToLow) {
    EXPECT_EQ(MiscUtil::MakeColorA1(0xFF8000), mf::Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(MiscUtil::MakeColorA1(0x0000FF), mf::Color(0, 0, 1, 1));
    // Bits above the 24 are not an alpha channel.
    EXPECT_EQ(MiscUtil::MakeColorA1(0x7F102030), mf::Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1));
}

}  // namespace
}  // namespace Orbel
