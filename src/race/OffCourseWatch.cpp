#include "race/OffCourseWatch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/physics/Collider.hpp"
#include "race/PlayerObj.hpp"
#include "race/RaceOutcomes.hpp"

MF_REGISTER_COMPONENT(OffCourseWatch)

namespace {

// Half the size of a collider's shape along its own axes, its object's scale applied.
mf::Vector3 HalfExtents(const mf::ColliderShape& s) {
    switch (s.kind) {
        case mf::ColliderShape::Kind::Box: return s.halfExtents;
        case mf::ColliderShape::Kind::Sphere: return {s.radius, s.radius, s.radius};
        case mf::ColliderShape::Kind::Capsule: {
            mf::Vector3 e{s.radius, s.radius, s.radius};
            float half = std::max(s.radius, s.height / 2);
            (s.direction == mf::CapsuleDirection::X ? e.x : s.direction == mf::CapsuleDirection::Y ? e.y : e.z) = half;
            return e;
        }
    }
    return {};
}

std::string Where(mf::Vector3 p) {
    return "(" + mf::FormatNumber(p.x) + ", " + mf::FormatNumber(p.y) + ", " + mf::FormatNumber(p.z) + ")";
}

}  // namespace

void OffCourseWatch::Start() {
    const PlayerObj* racer = GetComponent<PlayerObj>();
    hadRival_ = racer && racer->enemy();
    ReadCourse();
}

void OffCourseWatch::ReadCourse() {
    course_.clear();
    lastOver_ = 0;
    // Every solid collider of the scene: a level brings all there are, and a course laid piece
    // by piece (the tools and tests do) has no level object around it. Which colliders there
    // are changes only with the scene's structure; where they are is read every time.
    const mf::Scene& scene = gameObject().scene();
    if (collidersAt_ != scene.structureVersion()) {
        collidersAt_ = scene.structureVersion();
        colliders_.clear();
        for (const auto& root : scene.roots())
            for (mf::Collider* c : root->GetComponentsInChildren<mf::Collider>()) colliders_.push_back(c);
    }
    for (mf::Collider* c : colliders_) {
        if (c->isTrigger() || c->attachedRigidbody() || !c->IsActiveAndEnabled()) continue;
        mf::Transform& t = c->transform();
        const mf::Vector3 half = HalfExtents(c->Shape(t.lossyScale()));
        const mf::Vector3 centre = t.TransformPoint(c->center());
        const mf::Quaternion r = t.rotation();
        // The world box around the rotated shape: each world axis takes the rotated half extents.
        const mf::Vector3 ax = r * mf::Vector3{half.x, 0, 0}, ay = r * mf::Vector3{0, half.y, 0},
                          az = r * mf::Vector3{0, 0, half.z};
        const mf::Vector3 reach{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x),
                                std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                                std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
        course_.push_back({centre - reach, centre + reach});
    }
}

bool OffCourseWatch::OnCourse(mf::Vector3 at) const {
    const float m = OFF_COURSE_MARGIN;
    auto over = [&](const Bounds& b) {
        return at.x >= b.min.x - m && at.x <= b.max.x + m && at.z >= b.min.z - m && at.z <= b.max.z + m &&
               at.y >= b.min.y - m;
    };
    // A racer stays over one piece of the course for many frames: that piece is asked first.
    if (lastOver_ < course_.size() && over(course_[lastOver_])) return true;
    const auto found = std::find_if(course_.begin(), course_.end(), over);
    if (found == course_.end()) return false;
    lastOver_ = static_cast<size_t>(found - course_.begin());
    return true;
}

void OffCourseWatch::Update() {
    const PlayerObj* racer = GetComponent<PlayerObj>();
    // A racer that has finished (its component gone at a goal) is no longer in the race.
    if (ended_ || !racer || !racer->IsActiveAndEnabled() || racer->IsDestroyPending()) return;
    const mf::Vector3 at = transform().position();
    if (RestsAfterItsWin(racer, at)) {
        EndRace("came to rest outside every cup at ");
        return;
    }
    bool on = OnCourse(at);
    if (!on) {
        ReadCourse();
        on = OnCourse(at);
    }
    if (on) {
        offSeconds_ = 0;
        return;
    }
    offSeconds_ += time().deltaTime;
    if (offSeconds_ >= OFF_COURSE_SECONDS) EndRace("left the course at ");
}

bool OffCourseWatch::WonAtJumpGoal(const PlayerObj* racer) {
    // The jump goal removes the rival's component; the level is not lost. The outcomes are
    // looked up only then.
    if (!hadRival_ || !racer || racer->enemy()) return false;
    RaceOutcomes* outcomes = RaceOutcomes::Of(*this);
    return outcomes && !outcomes->lost();
}

bool OffCourseWatch::RestsAfterItsWin(const PlayerObj* racer, mf::Vector3 at) {
    if (racer->inCup() || !WonAtJumpGoal(racer)) {
        restSeconds_ = 0;
        restAt_ = at;
        return false;
    }
    if ((at - restAt_).Magnitude() >= REST_DISTANCE) {
        restAt_ = at;
        restSeconds_ = 0;
        return false;
    }
    restSeconds_ += time().deltaTime;
    return restSeconds_ >= REST_SECONDS;
}

void OffCourseWatch::EndRace(const char* where) {
    ended_ = true;
    RaceOutcomes* outcomes = RaceOutcomes::Of(*this);
    PlayerObj* racer = GetComponent<PlayerObj>();
    const bool won = WonAtJumpGoal(racer);
    mf::Log::Warning(std::string("OffCourseWatch: the racer ") + where + Where(transform().position()) +
                     (won ? " after its win; the level ends as won" : "; the level ends as lost"));
    if (!outcomes) return;
    if (!won) outcomes->LevelLose();
    outcomes->ShowLevelComplete();
    // Finished, as at the goals: nothing it touches on its way down reports anything more.
    if (racer) gameObject().scene().Destroy(racer);
}
