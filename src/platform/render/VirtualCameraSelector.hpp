#pragma once
// Picks the live virtual camera late in every frame (module hook OnLateFrame, after every
// LateUpdate) and puts the main camera where it is, with its field of view. A switch cuts at
// once unless the new camera's `blendIn` or else `blendTime` is set, in which case the main camera eases from where it was to
// the new live camera over that many seconds of game time. With no virtual camera active the
// main camera is left where it is.
#include <cstdint>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/core/Ref.hpp"

namespace mf {

class Camera;
class VirtualCamera;

class VirtualCameraSelector : public EngineModule {
public:
    float blendTime = 0;

    // The live camera as of the last selection, or null.
    VirtualCamera* live() const { return live_.Get(); }
    bool IsBlending() const { return blendElapsed_ < blendDuration_; }

    void OnLateFrame(Engine& engine) override;

private:
    friend class VirtualCamera;
    void Activated(VirtualCamera& camera);
    void Deactivated(VirtualCamera& camera);
    VirtualCamera* Choose() const;

    std::vector<VirtualCamera*> active_;
    uint64_t nextActivation_ = 1;
    Ref<VirtualCamera> live_;
    // The blend from the main camera's placement at the switch to the live camera.
    Vector3 blendFromPosition_;
    Quaternion blendFromRotation_;
    float blendFromFov_ = 60;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    // The last copy of a live camera's placement onto the main camera, and both placement
    // stamps right after it (compared only, never followed).
    const Camera* copiedTo_ = nullptr;
    const VirtualCamera* copiedFrom_ = nullptr;
    uint64_t copiedFromStamp_ = 0, copiedToStamp_ = 0;
};

}  // namespace mf
