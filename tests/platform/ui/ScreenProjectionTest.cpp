#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Mathf.hpp"
#include "platform/ui/ScreenProjection.hpp"

namespace mf {

static void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(ScreenProjectionTest, WorldPointsLandWhereThePerspectiveSays) {
    ScreenProjection cam;  // at the origin, looking along +z, 60 degrees, 1080 x 1920
    float t = std::tan(30.0f * DEG2RAD);
    // On the axis: the centre, at its distance.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 1e-3f, "on the axis");
    // At the top edge of the view, and at the right edge (half the width of the view at that depth).
    ExpectNear(cam.WorldToScreenPoint({0, 10 * t, 10}), {540, 1920, 10}, 1e-2f, "top edge");
    ExpectNear(cam.WorldToScreenPoint({10 * t * 1080.0f / 1920.0f, 0, 10}), {1080, 960, 10}, 1e-2f, "right edge");

    // A camera moved and turned to look along +x: +x of the world is straight ahead, -z is to the right.
    ScreenProjection turned;
    turned.position = {0, 5, 0};
    turned.rotation = Quaternion::Euler(0, 90, 0);
    ExpectNear(turned.WorldToScreenPoint({20, 5, 0}), {540, 960, 20}, 1e-3f, "ahead of a turned camera");
    EXPECT_GT(turned.WorldToScreenPoint({20, 5, -1}).x, 540.0f);
    EXPECT_LT(turned.WorldToScreenPoint({-20, 5, 0}).z, 0.0f) << "behind has a negative depth";
}

TEST(ScreenProjectionTest, ScreenPointsGoBackToTheSameWorldPointsAndAgreeWithTheMatrices) {
    ScreenProjection cam;
    cam.position = {3, 4, -20};
    cam.rotation = Quaternion::Euler(20, -35, 10);
    cam.fieldOfView = 45;
    cam.pixelWidth = 1920;
    cam.pixelHeight = 1080;
    const Vector3 points[] = {{0, 0, 0}, {10, -3, 15}, {-7, 12, 4}};
    for (Vector3 p : points) {
        Vector3 s = cam.WorldToScreenPoint(p);
        ExpectNear(cam.ScreenToWorldPoint(s), p, 1e-3f, "round trip");
        Vector3 ndc = (cam.ProjectionMatrix() * cam.ViewMatrix()).MultiplyPoint(p);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1920, s.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1080, s.y, 0.05f);
    }
    ScreenProjection::Ray ray = cam.ScreenPointToRay({960, 540});
    ExpectNear(ray.direction, cam.rotation * Vector3::Forward(), 1e-4f, "the centre ray looks ahead");
    ExpectNear(ray.origin, cam.position + ray.direction * cam.nearClipPlane, 1e-4f, "from the near plane");
}

}  // namespace mf
