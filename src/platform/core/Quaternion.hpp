#pragma once
// A unit quaternion for rotations, with Euler angles in degrees applied z, then x, then y.
#include <cmath>

#include "platform/core/Vector3.hpp"

namespace mf {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // The float just above 1 (1 + 2^-23), whose square root rounds to exactly 1.
    static constexpr float SQUARED_ROUNDING_TO_ONE = 1.00000012f;
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // Euler(degrees, 0, 0), the same numbers bit for bit, for the price of one turn.
    static Quaternion EulerX(float degrees);
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    // Of length one. Most rotations handed in are of unit length already (products of unit
    // rotations rounded): for those the length rounds to exactly 1 and the quotients would be the
    // very same numbers, so they are given back as they are.
    Quaternion Normalized() const {
        const float squared = x * x + y * y + z * z + w * w;
        // The only two squared lengths whose root rounds to 1 (QuaternionTest checks it): known
        // without taking the root.
        if (squared == 1.0f || squared == SQUARED_ROUNDING_TO_ONE) return *this;
        const float m = std::sqrt(squared);
        if (m < 1e-12f) return Identity();
        return {x / m, y / m, z / m, w / m};
    }

    Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
};

}  // namespace mf
