#pragma once
// A column-major 4x4 matrix for placements (translation, rotation, scale) and projections.
#include <array>

#include "platform/core/Quaternion.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

struct Matrix4x4 {
    std::array<float, 16> m{};  // m[col * 4 + row]

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 Identity();
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;      // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine only
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 Inverse() const;                   // general inverse; identity when singular
};

}  // namespace mf
