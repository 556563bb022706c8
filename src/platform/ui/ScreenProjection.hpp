#pragma once
// The camera model the user interface needs: where a world point lands on the screen, and which
// world point lies under a screen point. The camera sits at `position` and looks along the
// forward axis (+z) of `rotation`, with +y up and +x to the right on the screen. Screen points
// are pixels from the bottom-left corner; their z is the distance in front of the camera along
// its forward axis (negative behind it). Viewport points run from 0 to 1 across the screen.
#include "platform/core/Matrix4x4.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/core/Vector2.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

struct ScreenProjection {
    // A line from the near plane into the scene.
    struct Ray {
        Vector3 origin;
        Vector3 direction;  // unit length
    };

    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float pixelWidth = 1080.0f;
    float pixelHeight = 1920.0f;

    float aspect() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1.0f; }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const;

    // For drawing: world to camera space in the OpenGL convention (the camera looks down -z),
    // and the perspective projection, so that Projection * View maps a world point to clip space
    // consistently with WorldToScreenPoint.
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
};

}  // namespace mf
