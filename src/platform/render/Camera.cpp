#include "platform/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.hpp"
#include "platform/core/Mathf.hpp"
#include "platform/core/Scene.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Camera)

void Camera::SetFieldOfView(float degrees) { fieldOfView_ = Clamp(degrees, 1e-3f, 179); }

// The first active camera on an active object tagged as the main camera, depth first in child
// order, without gathering the tagged objects first.
static Camera* FirstMainCamera(const std::vector<std::unique_ptr<SceneObject>>& list) {
    for (const auto& o : list) {
        if (!o->activeInHierarchy()) continue;
        if (o->CompareTag(Camera::MAIN_CAMERA_TAG))
            for (const auto& component : o->components())
                if (auto* c = dynamic_cast<Camera*>(component.get()); c && c->IsActiveAndEnabled()) return c;
        if (Camera* c = FirstMainCamera(o->children())) return c;
    }
    return nullptr;
}

Camera* Camera::Main(const Scene& scene) {
    // Asked several times a frame (camera selection, drawing, flying icons): the answer is kept
    // while the scene's structure is unchanged and the camera is still an active main camera.
    struct Cached {
        const Scene* scene = nullptr;
        uint64_t version = 0;
        Ref<Camera> camera;
    };
    static thread_local Cached cached;
    if (cached.scene == &scene && cached.version == scene.structureVersion()) {
        Camera* c = cached.camera.Get();
        if (c && c->IsActiveAndEnabled() && c->gameObject().CompareTag(MAIN_CAMERA_TAG)) return c;
    }
    Camera* c = FirstMainCamera(scene.roots());
    if (c) cached = {&scene, scene.structureVersion(), Ref<Camera>(c)};
    return c;
}

Camera::ScreenView Camera::View() const {
    // The camera draws into the safe area (the whole screen unless the game keeps a shape).
    // The field of view changes seldom; its tangent is worked out again only when it did.
    if (!(fieldOfView_ == tanHalfOf_)) {
        tanHalfOf_ = fieldOfView_;
        tanHalf_ = std::tan(fieldOfView_ * 0.5f * DEG2RAD);
    }
    return {application().SafeArea(), Quaternion::Inverse(transform().rotation()), transform().position(), tanHalf_};
}

Vector3 Camera::ScreenView::ToScreen(Vector3 world) const {
    const float width = static_cast<float>(area.width);
    const float height = static_cast<float>(area.height);
    Vector3 local = inverseRotation * (world - position);
    float aspect = height > 0 ? width / height : 1;
    // Points behind the camera are mirrored, as a projection does; their z tells them apart.
    float depth = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    float ndcX = local.x / (depth * tanHalf * aspect);
    float ndcY = local.y / (depth * tanHalf);
    return {area.x + (ndcX + 1) * 0.5f * width, area.y + (ndcY + 1) * 0.5f * height, local.z};
}

}  // namespace mf
