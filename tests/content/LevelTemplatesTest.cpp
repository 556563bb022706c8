// Every level the game lists, as the level flow and the racers will meet it: it loads cleanly,
// carries the objects and tags the flow looks for, and puts its racers on a floor. Over the
// whole set: enough levels, enough kinds of course mechanic, and jump goals with cups in at
// least half of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "app/LevelManager.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/VirtualCamera.hpp"
#include "platform/render/VirtualCameraSelector.hpp"
#include "platform/tween/Tweens.hpp"
#include "race/GoalAB.hpp"
#include "race/GoalGameCup.hpp"
#include "race/LineDuplicate.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"
#include "support/EngineFixture.hpp"

namespace content_test {
namespace {

using Json = nlohmann::json;

const Json* FindGameManagerFields(const Json& node) {
    if (node.contains("components"))
        for (const Json& c : node["components"])
            if (c.value("type", "") == "GameManager" && c.contains("fields")) return &c["fields"];
    if (node.contains("children"))
        for (const Json& child : node["children"])
            if (const Json* f = FindGameManagerFields(child)) return f;
    if (node.contains("roots"))
        for (const Json& child : node["roots"])
            if (const Json* f = FindGameManagerFields(child)) return f;
    return nullptr;
}

struct Lists {
    std::string level0;
    std::vector<std::string> a, b;
    std::vector<std::string> All() const {
        std::vector<std::string> out{level0};
        for (const auto* l : {&a, &b})
            for (const auto& p : *l)
                if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
        return out;
    }
};

// The level lists exactly as the scene hands them to the level flow.
Lists SceneLists() {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/assets/Scenes/Main.json");
    Json scene = Json::parse(in, nullptr, false);
    Lists lists;
    const Json* f = scene.is_discarded() ? nullptr : FindGameManagerFields(scene);
    if (!f) return lists;
    lists.level0 = f->value("_level0", "");
    for (const Json& p : f->value("_levelListA", Json::array())) lists.a.push_back(p.get<std::string>());
    for (const Json& p : f->value("_levelListB", Json::array())) lists.b.push_back(p.get<std::string>());
    return lists;
}

// The course pieces that make a level's mechanics, by the name of their root object.
const std::map<std::string, std::string>& MechanicPieces() {
    static const std::map<std::string, std::string> pieces{
        {"Pool-20", "water"},    {"Pool-40", "water"},       {"IceRink-40", "ice"},
        {"Steps-40", "steps"},   {"Tunnel-40", "tunnel"},    {"RampDrop-40", "ramp"},
        {"Bouncers-40", "bouncers"}, {"SweepBar-40", "rotator"}};
    return pieces;
}

struct Box {
    mf::Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    mf::Vector3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::lowest()};
};

Box WorldBounds(const mf::BoxCollider& c) {
    Box b;
    mf::Vector3 center = c.center(), h = c.size() * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
        mf::Vector3 p = c.transform().TransformPoint({center.x + (corner & 1 ? h.x : -h.x),
                                                      center.y + (corner & 2 ? h.y : -h.y),
                                                      center.z + (corner & 4 ? h.z : -h.z)});
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

// A solid box whose top lies at most `gap` below the point, straight beneath it.
bool FloorBeneath(mf::SceneObject& level, mf::Vector3 at, float gap) {
    for (mf::BoxCollider* c : level.GetComponentsInChildren<mf::BoxCollider>()) {
        if (c->isTrigger() || c->attachedRigidbody()) continue;
        Box b = WorldBounds(*c);
        if (at.x < b.min.x || at.x > b.max.x || at.z < b.min.z || at.z > b.max.z) continue;
        if (b.max.y <= at.y && at.y - b.max.y <= gap) return true;
    }
    return false;
}

bool Under(const mf::SceneObject* o, const std::string& ancestor) {
    for (const mf::SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (p->name() == ancestor) return true;
    return false;
}

class LevelTemplatesTest : public mf::test::EngineFixture, public ::testing::WithParamInterface<std::string> {
protected:
    LevelTemplatesTest() {
        EngineModules::AddRace(engine, MARROWFEN_SOURCE_DIR "/assets");
        mf::SceneObject* gm = scene().CreateObject("GameManager");
        gm->AddComponent<GameManager>()->SetEnabled(false);
    }
    ~LevelTemplatesTest() override { scene().Clear(); }
};

TEST_P(LevelTemplatesTest, LoadsWithWhatTheFlowLooksForAndItsRacersOnTheCourse) {
    mf::LogCapture log;
    mf::SceneObject* level = mf::Instantiate(engine, GetParam());
    ASSERT_NE(level, nullptr);
    for (const mf::LogEntry& e : log.Entries())
        EXPECT_LT(e.level, mf::LogLevel::Warning) << e.text;

    mf::SceneObject* setObject = scene().Find("PlayerSet");
    ASSERT_NE(setObject, nullptr);
    auto* set = setObject->GetComponent<PlayerSet>();
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->playerObj && set->enemyObj && set->enemyVcam);
    EXPECT_TRUE(set->playerObj->CompareTag("Player"));
    EXPECT_EQ(set->playerObj->name(), "Player");
    ASSERT_NE(set->playerObj->GetComponent<PlayerObj>(), nullptr);
    set->playerObj->GetComponent<PlayerObj>()->SkinChange(0);
    mf::SceneObject* manager = scene().Find("LevelManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->GetComponent<LevelManager>(), nullptr);

    // A plain finish line, or a jump goal: a ramp trigger under a GoalAB, landing in cups or on
    // a finish line beyond the jump.
    auto plain = scene().FindObjectsWithTag("Goal");
    auto jumps = scene().FindObjectsWithTag("GoalJump");
    ASSERT_FALSE(plain.empty()) << "no finish line to end the race on";
    for (mf::SceneObject* jump : jumps) {
        mf::SceneObject* root = jump->parent() ? jump->parent()->parent() : nullptr;
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->GetComponent<GoalAB>(), nullptr) << "a ramp trigger two levels below its goal";
    }
    for (mf::SceneObject* cup : scene().FindObjectsWithTag("GoalGame")) EXPECT_NE(cup->GetComponent<GoalGameCup>(), nullptr);

    // Course gems hang under "GemParent", which the lane duplicator switches off.
    auto gems = scene().FindObjectsWithTag("Gem");
    if (!gems.empty()) {
        ASSERT_NE(scene().Find("GemParent"), nullptr);
    }
    for (mf::SceneObject* gem : gems) EXPECT_TRUE(Under(gem, "GemParent")) << gem->name();

    // Both racers stand on a floor of the course (the player on the copied lane when the
    // lane is duplicated: the copy is made on start, so step into the race first).
    bool duplicated = !level->GetComponentsInChildren<LineDuplicate>().empty();
    if (!duplicated) {
        EXPECT_TRUE(FloorBeneath(*level, set->enemyObj->transform().position(), 1.5f));
        EXPECT_TRUE(FloorBeneath(*level, set->playerObj->transform().position(), 1.5f));
    }
    mf::Vector3 start = set->playerObj->transform().position();
    mf::Vector3 rivalStart = set->enemyObj->transform().position();
    StepSeconds(2);
    mf::Vector3 now = set->playerObj->transform().position();
    if (duplicated) {
        EXPECT_TRUE(FloorBeneath(*level, now, 1.5f)) << "the copied lane";
    }
    EXPECT_GT(now.z - start.z, 4) << "the racer rolls down the course";
    EXPECT_GT(now.y, start.y - 10) << "the racer did not fall off";
    EXPECT_GT(set->enemyObj->transform().position().z - rivalStart.z, 4) << "the rival rolls down the course";
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    const std::string prefix = "Prefabs/Levels/";
    for (char c : info.param.starts_with(prefix) ? info.param.substr(prefix.size()) : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name.empty() ? "unnamed" : name;
}

INSTANTIATE_TEST_SUITE_P(Listed, LevelTemplatesTest, ::testing::ValuesIn(SceneLists().All()), TestName);

class LevelSetTest : public LevelTemplatesTest {};

// What a whole set of levels offers: the lists as the scene has them, every level file on
// disk in one of them, and across them at least 30 levels, six mechanics and cups in half.
TEST_F(LevelSetTest, ThirtyLevelsSixMechanicsAndCupsInHalf) {
    Lists lists = SceneLists();
    EXPECT_EQ(lists.level0, "Prefabs/Levels/_level0");
    EXPECT_GE(lists.a.size(), 15u);
    EXPECT_GE(lists.b.size(), 15u);
    std::vector<std::string> all = lists.All();
    EXPECT_GE(all.size(), 30u);

    mf::Resources resources(MARROWFEN_SOURCE_DIR "/assets");
    for (const std::string& p : resources.AllTemplatePaths())
        if (p.starts_with("Prefabs/Levels/")) {
            EXPECT_TRUE(std::find(all.begin(), all.end(), p) != all.end()) << p << " is in no level list";
        }

    std::set<std::string> mechanics;
    std::map<std::string, std::set<std::string>> byLevel;
    size_t withCups = 0;
    for (const std::string& path : all) {
        mf::SceneObject* level = mf::Instantiate(engine, path);
        ASSERT_NE(level, nullptr) << path;
        std::set<std::string> here;
        std::vector<mf::SceneObject*> open{level};
        while (!open.empty()) {
            mf::SceneObject* o = open.back();
            open.pop_back();
            if (auto it = MechanicPieces().find(o->name()); it != MechanicPieces().end()) here.insert(it->second);
            if (o->GetComponent<LineDuplicate>()) here.insert("lane");
            for (const auto& c : o->children()) open.push_back(c.get());
        }
        EXPECT_FALSE(here.empty()) << path << " has no mechanic";
        mechanics.insert(here.begin(), here.end());
        byLevel[path] = here;
        if (!scene().FindObjectsWithTag("GoalJump").empty() && !scene().FindObjectsWithTag("GoalGame").empty()) ++withCups;
        scene().Destroy(level);
        StepFrames(1);
    }
    EXPECT_GE(mechanics.size(), 6u);
    EXPECT_GE(withCups * 2, all.size()) << withCups << " of " << all.size() << " levels end in a jump with cups";

    // In the order a new player meets them (_level0 stands in for entry 0 on the first pass),
    // each level brings in at most one mechanic the list has not shown yet.
    for (const auto* list : {&lists.a, &lists.b}) {
        std::set<std::string> seen = byLevel[lists.level0];
        for (size_t i = 1; i < list->size(); ++i) {
            std::vector<std::string> fresh;
            for (const std::string& m : byLevel[(*list)[i]])
                if (!seen.count(m)) fresh.push_back(m);
            EXPECT_LE(fresh.size(), 1u) << (*list)[i] << " brings in " << fresh.size() << " new mechanics";
            seen.insert(fresh.begin(), fresh.end());
        }
    }
}

}  // namespace
}  // namespace content_test
