// Each course mechanic on a short course of its own, crossed by a racer that holds one letter
// all the way: the letter has to matter on every piece (the best letter clearly faster than
// the worst), and not the same letter everywhere. A plain slope is the yardstick. The table of
// seconds per letter is printed: run test_content --gtest_filter='LetterHandling*' to see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "app/LevelManager.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Mathf.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/VirtualCamera.hpp"
#include "platform/render/VirtualCameraSelector.hpp"
#include "platform/tween/Tweens.hpp"
#include "race/EnemyObj.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"
#include "support/EngineFixture.hpp"

namespace content_test {
namespace {

struct Piece {
    const char* mechanic;
    const char* path;
    float length, drop, tilt;  // as the level generator lays it
};

const std::vector<Piece>& Pieces() {
    static const std::vector<Piece> pieces{
        {"slope", "Prefabs/Course/Slope-40", 40, 0, 3},
        {"water", "Prefabs/Course/Pool-40", 40, 0, 2},        {"ice", "Prefabs/Course/IceRink-40", 40, 0, 4},
        {"steps", "Prefabs/Course/Steps-40", 40, 5, 2},       {"tunnel", "Prefabs/Course/Tunnel-40", 40, 0, 3},
        {"ramp", "Prefabs/Course/RampDrop-40", 40, 4, 3},     {"bouncers", "Prefabs/Course/Bouncers-40", 40, 0, 4},
        {"rotator", "Prefabs/Course/SweepBar-40", 40, 0, 5},
    };
    return pieces;
}

constexpr float TIME_LIMIT = 30;  // seconds on one piece: beyond it the letter did not finish

class Trial : public mf::test::EngineFixture {
public:
    void TestBody() override {}
    Trial() {
        EngineModules::AddRace(engine, MARROWFEN_SOURCE_DIR "/assets");
        scene().CreateObject("GameManager")->AddComponent<GameManager>()->SetEnabled(false);
        scene().CreateObject("LevelManager")->AddComponent<LevelManager>();
    }
    ~Trial() override { scene().Clear(); }

    // Lays a lead-in slope, the piece and a run-out end to end, the way the levels do.
    struct Laid {
        float y = 0, z = 0;
    };
    Laid Lay(const char* path, float length, float drop, float tilt, Laid at) {
        float a = tilt * mf::DEG2RAD;
        mf::Instantiate(engine, path, nullptr,
                        mf::Placement{{0, at.y, at.z}, mf::Quaternion::Euler({tilt, 0, 0})});
        return {at.y - drop * std::cos(a) - length * std::sin(a), at.z - drop * std::sin(a) + length * std::cos(a)};
    }

    // Seconds from the racer's centre crossing the piece's start to crossing its end.
    float Cross(const Piece& piece, const std::string& letter) {
        Laid start = Lay("Prefabs/Course/Slope-40", 40, 0, 3, {0, -6});
        Laid end = Lay(piece.path, piece.length, piece.drop, piece.tilt, start);
        Laid out = Lay("Prefabs/Course/Slope-40", 40, 0, 3, end);
        Lay("Prefabs/Course/RunOff", 40, 0, 0, out);
        float a = 3 * mf::DEG2RAD;
        mf::Instantiate(engine, "Prefabs/Race/PlayerSet", nullptr,
                        mf::Placement{{0, -8 * std::sin(a), -6 + 8 * std::cos(a)}, mf::Quaternion::Euler({3, 0, 0})});
        auto* set = scene().Find("PlayerSet")->GetComponent<PlayerSet>();
        set->enemyObj->SetActive(false);
        auto* racer = set->playerObj->GetComponent<PlayerObj>();
        racer->SkinChange(0);
        racer->UpdateMesh(letter);
        mf::SceneObject* body = set->playerObj.Get();
        double entered = -1;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            StepFrames(1);
            float z = body->transform().position().z;
            if (entered < 0 && z >= start.z) entered = engine.time().time;
            if (entered >= 0 && z >= end.z) return static_cast<float>(engine.time().time - entered);
            if (entered >= 0 && engine.time().time - entered > TIME_LIMIT) break;
            if (body->transform().position().y < end.y - 20) break;  // fell off the course
        }
        return INFINITY;
    }
};

float Cross(const Piece& piece, char letter) {
    Trial t;
    return t.Cross(piece, std::string(1, letter));
}

struct Table {
    std::map<std::string, std::map<char, float>> seconds;
    static const Table& Get() {
        static Table table = [] {
            Table t;
            for (const Piece& p : Pieces())
                for (char c = 'A'; c <= 'Z'; ++c) t.seconds[p.mechanic][c] = Cross(p, c);
            return t;
        }();
        return table;
    }
    char Best(const std::string& m) const {
        const auto& row = seconds.at(m);
        return std::min_element(row.begin(), row.end(), [](auto& x, auto& y) { return x.second < y.second; })->first;
    }
    char Worst(const std::string& m) const {
        const auto& row = seconds.at(m);
        return std::max_element(row.begin(), row.end(), [](auto& x, auto& y) { return x.second < y.second; })->first;
    }
};

TEST(LetterHandlingTest, EveryMechanicHasAClearlyBestLetterAndTheyDiffer) {
    const Table& t = Table::Get();
    std::set<char> bests;
    for (const Piece& p : Pieces()) {
        const auto& row = t.seconds.at(p.mechanic);
        std::string line = std::string(p.mechanic) + ":";
        for (auto [c, s] : row) {
            char cell[16];
            if (std::isfinite(s))
                std::snprintf(cell, sizeof cell, " %c %.2f", c, s);
            else
                std::snprintf(cell, sizeof cell, " %c dnf", c);
            line += cell;
        }
        std::printf("%s\n", line.c_str());
        char best = t.Best(p.mechanic), worst = t.Worst(p.mechanic);
        bests.insert(best);
        EXPECT_TRUE(std::isfinite(row.at(best))) << p.mechanic;
        EXPECT_LE(row.at(best), 0.75f * row.at(worst))
            << p.mechanic << ": best " << best << " " << row.at(best) << " s, worst " << worst << " " << row.at(worst) << " s";
    }
    EXPECT_GE(bests.size(), 3u) << "the same few letters win everywhere";

    // The water rule picks the pool's best letter; the tunnel roof stops some shapes for good
    // while others spin through.
    EXPECT_NE(std::string("IKLNTVXYZ").find(t.Best("water")), std::string::npos) << t.Best("water");
    size_t jammed = 0;
    for (auto [c, s] : t.seconds.at("tunnel")) jammed += !std::isfinite(s);
    EXPECT_GE(jammed, 3u);
    EXPECT_LE(jammed, 16u);
}

}  // namespace
}  // namespace content_test
