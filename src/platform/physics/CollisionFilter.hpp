#pragma once
// Broadphase groups of the physics world. A pair is considered only when each side's group is in
// the other's mask. Triggers never pair with triggers, and a trigger that belongs to no body
// ignores static colliders, so overlapping volumes do not report each other; kinematic bodies
// have a group of their own so that triggers see them.
namespace mf::collision_filter {

inline constexpr int DYNAMIC = 1;
inline constexpr int STATIC = 2;
inline constexpr int KINEMATIC = 4;
inline constexpr int TRIGGER = 8;

inline constexpr int DYNAMIC_MASK = DYNAMIC | STATIC | KINEMATIC | TRIGGER;
inline constexpr int STATIC_MASK = DYNAMIC | TRIGGER;
inline constexpr int KINEMATIC_MASK = DYNAMIC | TRIGGER;
inline constexpr int STATIC_TRIGGER_MASK = DYNAMIC | KINEMATIC;
inline constexpr int BODY_TRIGGER_MASK = DYNAMIC | KINEMATIC | STATIC;

}  // namespace mf::collision_filter
