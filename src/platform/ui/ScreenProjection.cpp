/*
 * Converts points between world space, viewport fractions and pixels, and builds the matrices for
 * drawing from the same fields. The point methods form two chains, world to viewport to screen and
 * the reverse, and ScreenPointToRay is built on the reverse one. Nothing is cached, so a result
 * follows the fields as they are at the call.
 */
#include "platform/ui/ScreenProjection.hpp"

#include <cmath>

#include "platform/core/Mathf.hpp"

namespace mf {

static float TanHalfFov(float fieldOfView) { return std::tan(fieldOfView * DEG2RAD * 0.5f); }

Vector3 ScreenProjection::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(rotation) * (world - position);
    float depth = local.z;
    // A point in the camera's own plane has no screen position; keep the sign and avoid inf.
    float z = std::fabs(depth) < 1e-7f ? std::copysign(1e-7f, depth) : depth;
    float t = TanHalfFov(fieldOfView);
    // With a 90 degree view t is 1, so local y 5 at depth 10 gives 0.5 + 0.25 = 0.75. The z
    // returned is the true depth: behind the camera x and y come out mirrored, and only its sign
    // tells.
    return {0.5f + 0.5f * local.x / (z * t * aspect()), 0.5f + 0.5f * local.y / (z * t), depth};
}

Vector3 ScreenProjection::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

Vector3 ScreenProjection::ViewportToWorldPoint(Vector3 viewport) const {
    float t = TanHalfFov(fieldOfView);
    Vector3 local{(2.0f * viewport.x - 1.0f) * t * aspect() * viewport.z, (2.0f * viewport.y - 1.0f) * t * viewport.z,
                  viewport.z};
    return position + rotation * local;
}

Vector3 ScreenProjection::ScreenToWorldPoint(Vector3 screen) const {
    // A screen without size maps to the middle of the view instead of dividing by zero.
    float vx = pixelWidth > 0 ? screen.x / pixelWidth : 0.5f;
    float vy = pixelHeight > 0 ? screen.y / pixelHeight : 0.5f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

ScreenProjection::Ray ScreenProjection::ScreenPointToRay(Vector2 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // The same pixel one unit deeper, so the difference of the two points runs along the line of
    // sight.
    Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    return {nearPoint, (farPoint - nearPoint).Normalized()};
}

Matrix4x4 ScreenProjection::ViewMatrix() const {
    Matrix4x4 flip = Matrix4x4::Identity();
    flip.At(2, 2) = -1.0f;
    return flip * Matrix4x4::TRS(position, rotation, Vector3::One()).Inverse();
}

Matrix4x4 ScreenProjection::ProjectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace mf
