/*
 * Measures course templates by their colliders and sorts them into sections, obstacles and skipped
 * pieces. Discover sorts the paths found directly under the course folder and hands them one by
 * one to Classify, which places the template at the origin of a fresh HeadlessRace. Goals are
 * turned away before any measuring; otherwise the collider boxes are merged in the root's axes,
 * and width, length and exit height are read off them. A piece starts out as Skipped, so an early
 * return sets just the reason.
 */
#include "balance/CoursePieces.hpp"

#include <algorithm>
#include <limits>

#include "balance/HeadlessRace.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "race/GoalAB.hpp"
#include "race/GoalGameWall.hpp"

namespace balance {
namespace {

// Starts inside out, with min above max, so the first point added sets both ends and empty() needs
// no separate flag.
struct Box {
    mf::Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    mf::Vector3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::lowest()};
    bool empty() const { return min.x > max.x; }
    void Add(mf::Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Add(const Box& b) {
        // An empty box still holds its inside-out limits; adding those two corners would stretch
        // this box over the whole float range.
        if (b.empty()) return;
        Add(b.min);
        Add(b.max);
    }
};

// A collider's bounds in the piece root's own axes.
Box BoundsIn(const mf::SceneObject& root, const mf::Collider& c) {
    mf::Vector3 half{0.5f, 0.5f, 0.5f};
    if (auto* box = dynamic_cast<const mf::BoxCollider*>(&c)) half = box->size() * 0.5f;
    else if (auto* sphere = dynamic_cast<const mf::SphereCollider*>(&c)) half = {sphere->radius(), sphere->radius(), sphere->radius()};
    else if (auto* capsule = dynamic_cast<const mf::CapsuleCollider*>(&c)) {
        // The capsule's direction is not looked at, so its longer half extent is used on all three
        // axes: radius 0.5 and height 2 give a half size of 1 each way.
        float r = capsule->radius(), h = std::max(capsule->height() * 0.5f, r);
        half = {h, h, h};
    }
    Box out;
    const mf::Transform& t = c.gameObject().transform();
    mf::Vector3 m = c.center();
    for (int corner = 0; corner < 8; ++corner) {
        mf::Vector3 local{m.x + (corner & 1 ? half.x : -half.x), m.y + (corner & 2 ? half.y : -half.y),
                          m.z + (corner & 4 ? half.z : -half.z)};
        // All eight corners are needed: under a rotated child, two opposite corners would no
        // longer mark the extremes in the root's axes.
        out.Add(root.transform().InverseTransformPoint(t.TransformPoint(local)));
    }
    return out;
}

bool IsGoal(const mf::SceneObject& root) {
    if (!root.GetComponentsInChildren<GoalAB>(true).empty() || !root.GetComponentsInChildren<GoalGameWall>(true).empty())
        return true;
    for (mf::Collider* c : root.GetComponentsInChildren<mf::Collider>(true)) {
        const std::string& tag = c->gameObject().tag();
        if (tag == "Goal" || tag == "GoalJump" || tag == "GoalGame") return true;
    }
    return false;
}

}  // namespace

const char* KindName(CoursePiece::Kind kind) {
    switch (kind) {
        case CoursePiece::Kind::Section: return "section";
        case CoursePiece::Kind::Obstacle: return "obstacle";
        case CoursePiece::Kind::Skipped: return "skipped";
    }
    return "skipped";
}

CoursePiece CoursePieces::Classify(const std::string& assetsDir, const std::string& path) {
    CoursePiece piece;
    piece.path = path;
    piece.name = path.substr(path.rfind('/') + 1);
    if (path == RUN_OFF) {
        piece.why = "the end of every course";
        return piece;
    }
    HeadlessRace race(assetsDir, 1);
    auto* res = race.engine().FindModule<mf::Resources>();
    const mf::Template* t = res ? res->LoadTemplate(path) : nullptr;
    mf::SceneObject* root = t ? race.Place(path, mf::Placement{{0, 0, 0}, {}}) : nullptr;
    if (!root) {
        piece.why = "does not load";
        return piece;
    }
    // Read from the template document, since the instance was placed at the origin and no longer
    // shows the offset.
    if (t->doc.contains("position") && t->doc["position"].is_array() && t->doc["position"].size() == 3)
        piece.rootY = t->doc["position"][1].get<float>();
    if (IsGoal(*root)) {
        piece.why = "a goal";
        return piece;
    }
    Box solid, all;
    std::vector<Box> floors;
    for (mf::Collider* c : root->GetComponentsInChildren<mf::Collider>(true)) {
        Box b = BoundsIn(*root, *c);
        if (c->isTrigger()) {
            if (c->gameObject().tag() != "PoolWater") continue;  // gems and other pick-ups
            piece.water = true;
        } else {
            solid.Add(b);
            if (b.max.x - b.min.x >= COURSE_WIDTH * 0.5f) floors.push_back(b);
        }
        all.Add(b);
    }
    if (all.empty()) {
        piece.why = "no solid collider and no water: nothing for a letter to handle";
        return piece;
    }
    piece.startZ = all.min.z;
    piece.endZ = all.max.z;
    // A section needs solid parts at least 9.6 wide (0.8 of 12) and a length of 8, water included.
    // Walls spanning 10 around a 20 long pool make a section; a 5 wide ramp or water alone makes
    // an obstacle.
    bool spans = !solid.empty() && solid.max.x - solid.min.x >= COURSE_WIDTH * 0.8f && piece.endZ - piece.startZ >= 8;
    piece.kind = spans ? CoursePiece::Kind::Section : CoursePiece::Kind::Obstacle;
    // The floor the racer leaves on: the highest wide surface under the last unit of the piece.
    float exit = std::numeric_limits<float>::lowest();
    // With endZ 20, a floor reaching z 19.5 counts and one ending at 15 does not. The height limit
    // keeps tall wide colliders from passing as floor.
    for (const Box& f : floors)
        if (f.max.z >= piece.endZ - 1 && f.max.y < 2) exit = std::max(exit, f.max.y);
    piece.exitY = exit == std::numeric_limits<float>::lowest() ? 0 : exit;
    return piece;
}

std::vector<CoursePiece> CoursePieces::Discover(const std::string& assetsDir) {
    mf::Resources resources(assetsDir);
    std::vector<std::string> paths;
    // A second slash after the folder means a subfolder, whose templates are left out.
    for (const std::string& p : resources.AllTemplatePaths())
        if (p.starts_with(FOLDER) && p.find('/', std::string(FOLDER).size()) == std::string::npos) paths.push_back(p);
    std::sort(paths.begin(), paths.end());
    std::vector<CoursePiece> out;
    for (const std::string& p : paths) out.push_back(Classify(assetsDir, p));
    return out;
}

}  // namespace balance
