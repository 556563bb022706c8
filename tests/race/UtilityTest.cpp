#include <gtest/gtest.h>

#include <string>

#include "race/Utility.hpp"

using Marrowfen::Utility;

// Every single letter, in both cases: which ones a pool slows, and which one it slows hardest.
TEST(UtilityTest, LetterWaterRulesForEverySingleLetter) {
    const std::string unslowed = "IKLNTVXYZ";
    for (char c = 'A'; c <= 'Z'; ++c) {
        for (std::string key : {std::string(1, c), std::string(1, static_cast<char>(c - 'A' + 'a'))}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(Utility::IsAffectedWaterDrag(key), unslowed.find(c) == std::string::npos);
            EXPECT_EQ(Utility::IsAffectedStrongWaterDrag(key), c == 'O');
        }
    }
}

// Longer keys: one unslowed character anywhere frees the key; only exactly "O" is strong.
TEST(UtilityTest, KeysOfSeveralCharacters) {
    struct Case {
        const char* key;
        bool affected;
        bool strong;
    };
    const Case cases[] = {
        {"", true, false},    {"OO", true, false}, {"o", true, true},    {"AB", true, false},
        {"AX", false, false}, {"oz", false, false}, {"hello", false, false}, {"O ", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Utility::IsAffectedWaterDrag(c.key), c.affected);
        EXPECT_EQ(Utility::IsAffectedStrongWaterDrag(c.key), c.strong);
    }
}
