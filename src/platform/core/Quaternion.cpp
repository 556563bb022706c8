/*
 * Builds rotations from angles, blends and compares them, turns vectors and reads Euler angles
 * back. Angles are in degrees outside and radians inside. The formulas expect unit quaternions.
 */
#include "platform/core/Quaternion.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.hpp"

namespace mf {

Quaternion Quaternion::Euler(Vector3 d) {
    Quaternion qx = AngleAxis(d.x, Vector3::Right());
    Quaternion qy = AngleAxis(d.y, Vector3::Up());
    Quaternion qz = AngleAxis(d.z, Vector3::Forward());
    // The rightmost factor acts first: the turn about z, then x, then y. EulerAngles relies on
    // this order.
    return qy * qx * qz;
}

// The turns of no angle about y and z are exactly the identity; its products with the turn
// about x are still taken, as they decide the signs of the zeros.
Quaternion Quaternion::EulerX(float degrees) {
    constexpr Quaternion none = Identity();
    return none * AngleAxis(degrees, Vector3::Right()) * none;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = degrees * DEG2RAD * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) comes close to zero, so a straight blend, normalized,
    // replaces the division.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain. A dot of 0.7071 gives 45 degrees, doubled to 90.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * RAD2DEG;
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of q = qy * qx * qz: read the rotation matrix's terms.
    float sinX = 2.0f * (w * x - y * z);
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ax, ay, az;
    // With x at 90 degrees up or down, y and z turn about the same axis and cannot be told apart,
    // so z is set to 0 and y carries the whole turn.
    if (std::fabs(sinX) > 0.99999f) {
        ax = std::copysign(90.0f, sinX);
        ay = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * RAD2DEG;
        ay = -ay;
        az = 0.0f;
    } else {
        ax = std::asin(sinX) * RAD2DEG;
        ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * RAD2DEG;
        az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * RAD2DEG;
    }
    // Results lie from 0 up to but not including 360, so a turn of -90 reads back as 270.
    return {Wrap360(ax), Wrap360(ay), Wrap360(az)};
}

}  // namespace mf
