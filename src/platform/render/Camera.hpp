#pragma once
// A camera: where the picture is taken from (its object's placement, looking along its +z),
// how wide (vertical field of view in degrees) and what fills the picture behind everything
// (the sky box or a solid colour). The main camera is the first active, enabled camera on an
// object tagged "MainCamera"; virtual cameras drive it (VirtualCameraSelector.hpp).
#include <limits>
#include <utility>

#include "platform/assets/Registration.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

class Scene;

enum class CameraClearFlags { Skybox, SolidColor };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::pair<CameraClearFlags, const char*> values[] = {
        {CameraClearFlags::Skybox, "Skybox"}, {CameraClearFlags::SolidColor, "SolidColor"}};
};

class Camera : public Component {
    MF_COMPONENT(Camera)
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return nearClipPlane_; }
    float farClipPlane() const { return farClipPlane_; }

    // The main camera, or null when there is none.
    static Camera* Main(const Scene& scene);

    // A world point in screen pixels (origin at the bottom left of the application's screen; the
    // picture fills the safe area); z is its distance in front of the camera, negative behind it.
    Vector3 WorldToScreenPoint(Vector3 world) const { return View().ToScreen(world); }

    // The camera as it stands now, for putting many world points on the screen at the cost of
    // reading its placement once; the same figures as WorldToScreenPoint.
    struct ScreenView {
        PixelRect area;
        Quaternion inverseRotation;
        Vector3 position;
        float tanHalf = 0;
        Vector3 ToScreen(Vector3 world) const;
    };
    ScreenView View() const;

    template <class V>
    void Fields(V& v) {
        v("clearFlags", clearFlags_);
        v("backgroundColor", backgroundColor_);
        v("fieldOfView", fieldOfView_);
        v("nearClipPlane", nearClipPlane_);
        v("farClipPlane", farClipPlane_);
    }

private:
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
    float fieldOfView_ = 60;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000;
    // tan(fieldOfView / 2), as worked out for the field of view tanHalfOf_ (NaN: not yet).
    mutable float tanHalfOf_ = std::numeric_limits<float>::quiet_NaN();
    mutable float tanHalf_ = 0;
};

}  // namespace mf
