#include "platform/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.hpp"
#include "platform/core/Mathf.hpp"
#include "platform/core/Scene.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Camera)

void Camera::SetFieldOfView(float degrees) { fieldOfView_ = Clamp(degrees, 1e-3f, 179); }

Camera* Camera::Main(const Scene& scene) {
    for (SceneObject* o : scene.FindObjectsWithTag(MAIN_CAMERA_TAG))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Application& app = application();
    const float width = static_cast<float>(app.screenWidth);
    const float height = static_cast<float>(app.screenHeight);
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    float tanHalf = std::tan(fieldOfView_ * 0.5f * DEG2RAD);
    float aspect = height > 0 ? width / height : 1;
    // Points behind the camera are mirrored, as a projection does; their z tells them apart.
    float depth = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    float ndcX = local.x / (depth * tanHalf * aspect);
    float ndcY = local.y / (depth * tanHalf);
    return {(ndcX + 1) * 0.5f * width, (ndcY + 1) * 0.5f * height, local.z};
}

}  // namespace mf
