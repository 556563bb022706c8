/*
 * Builds, combines, applies and inverts 4x4 matrices that act on column vectors. Elements are
 * addressed by row and column through At, except in Inverse, which works on the flat column-major
 * array. New matrices start zeroed, so the builders set only the elements that differ from zero.
 */
#include "platform/core/Matrix4x4.hpp"

#include <cmath>

#include "platform/core/Mathf.hpp"

namespace mf {

Matrix4x4 Matrix4x4::Identity() {
    Matrix4x4 r;
    r.At(0, 0) = r.At(1, 1) = r.At(2, 2) = r.At(3, 3) = 1.0f;
    return r;
}

// Scales first, then rotates, then translates. Each of the first three columns is a rotated axis
// times its scale, and the fourth is the position. With t = (5, 0, 0), no rotation and a scale of
// 2, the point (1, 0, 0) lands on (7, 0, 0). The quaternion must have unit length, or the rotation
// terms also distort.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.At(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
    r.At(1, 0) = (2 * (x * y + w * z)) * s.x;
    r.At(2, 0) = (2 * (x * z - w * y)) * s.x;
    r.At(0, 1) = (2 * (x * y - w * z)) * s.y;
    r.At(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
    r.At(2, 1) = (2 * (y * z + w * x)) * s.y;
    r.At(0, 2) = (2 * (x * z + w * y)) * s.z;
    r.At(1, 2) = (2 * (y * z - w * x)) * s.z;
    r.At(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    r.At(3, 3) = 1;
    return r;
}

// The field of view is the full vertical angle, halved for the tangent. The view looks down
// negative z, and depth maps to -1 at the near plane and +1 at the far one. With n = 1 and f = 3
// the depth terms are -2 and -3: z = -1 gives -1 over w = 1, and z = -3 gives 3 over w = 3. The
// aspect must not be zero, nor n equal f.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
    Matrix4x4 r;
    float c = 1.0f / std::tan(fov * DEG2RAD * 0.5f);
    r.At(0, 0) = c / aspect;
    r.At(1, 1) = c;
    r.At(2, 2) = -(f + n) / (f - n);
    r.At(2, 3) = -2.0f * f * n / (f - n);
    // Makes w the distance in front of the viewer, which MultiplyPoint then divides by.
    r.At(3, 2) = -1.0f;
    return r;
}

// The right-hand matrix takes effect first: (a * b) applied to a point is a applied to the result
// of b.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
            r.At(row, col) = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // A w of 1 needs no divide, and a w of 0 has no finite point, so the undivided values are
    // returned.
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves the bottom row out. For a matrix from TRS that row is 0, 0, 0, 1, so the result equals
// MultiplyPoint's at less cost.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// For directions and offsets: the translation column is left out, but rotation and scale still
// apply, so the length can change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

// Computes the sixteen signed cofactors, already transposed, and divides them by the determinant.
// Indices are column * 4 + row, as in m.
Matrix4x4 Matrix4x4::Inverse() const {
    const float* a = m.data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of the cofactor result times the first column of the matrix gives the
    // determinant, reusing terms already computed. For a uniform scale of 2 it is 8, inv[0] is 4,
    // and the inverse's first element is 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-7
    // has a determinant of about 1e-21 and yields the identity.
    if (std::fabs(det) < 1e-20f) return Identity();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace mf
