// Letter swaps on the course's floors: a swap puts the new body where the old one was, so part
// of it can start deep inside the floor (more so while the swap's punch scales it up); the
// floor must push it back up, never let it through.
#include <gtest/gtest.h>

#include <random>

#include "RaceFixture.hpp"

namespace race_test {

// Under the sanitizers a race costs some twenty times as much; the first sixty seeds still
// hold one that sank through a floor one unit deep.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SEEDS = 60;
#else
constexpr int SEEDS = 200;
#endif

class CourseFloorTest : public RaceFixture {};

TEST_F(CourseFloorTest, LettersSwappedAtRandomOverPoolsNeverSinkIntoTheFloor) {
    std::string sunk;
    for (int seed = 1; seed <= SEEDS; ++seed) {
        scene().Clear();
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Slope-40", -40);
        AddPiece("Prefabs/Course/Pool-40", 0);
        AddPiece("Prefabs/Course/Pool-20", 40);
        AddPiece("Prefabs/Course/Slope-40", 60);
        AddRacers(-30);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> letter(0, 25), gap(3, 30);
        float lowest = 10;
        int next = gap(rng);
        for (int frame = 0; frame < 60 * 20 && playerObject->transform().position().z < 90; ++frame) {
            if (--next == 0) {
                player->UpdateMesh(std::string(1, static_cast<char>('A' + letter(rng))));
                next = gap(rng);
            }
            StepFrames(1);
            lowest = std::min(lowest, playerObject->transform().position().y);
        }
        // The floor's top is at 0: a body whose centre is below it is on its way through.
        if (lowest < 0) sunk += " " + std::to_string(seed) + " (to " + std::to_string(lowest) + ")";
    }
    EXPECT_EQ(sunk, "") << "seeds whose racer sank:" << sunk;
}

}  // namespace race_test
