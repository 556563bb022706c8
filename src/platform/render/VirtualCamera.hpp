#pragma once
// A virtual camera: a placement and a lens that the main camera takes over while this one is
// live. Cameras are switched by activating and deactivating their objects: of the active,
// enabled virtual cameras the one with the highest priority is live, and among equal
// priorities the one activated most recently. With `follow` set the camera keeps
// `followOffset` (world axes) from that object; with `lookAt` set it turns towards it; with
// neither it stays where its transform puts it.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

namespace mf {

class VirtualCameraSelector;

class VirtualCamera : public Component {
    MF_COMPONENT(VirtualCamera)
public:
    int priority = 10;
    Ref<SceneObject> follow;
    Vector3 followOffset{0, 0, -10};
    Ref<SceneObject> lookAt;
    float fieldOfView = 60;
    // Seconds the main camera takes to ease over to this one when it goes live after another;
    // negative: the selector's blendTime. A camera that goes live with none live before cuts.
    float blendIn = -1;

    // True while it drives the main camera (as of the last selection, late in the frame).
    bool IsLive() const;
    // Moves its own transform after its targets; the selector calls it every late frame.
    void UpdatePlacement();
    uint64_t activationOrder() const { return activationOrder_; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("priority", priority);
        v("follow", follow);
        v("followOffset", followOffset);
        v("lookAt", lookAt);
        v("fieldOfView", fieldOfView);
        v("blendIn", blendIn);
    }

private:
    friend class VirtualCameraSelector;
    VirtualCameraSelector* selector_ = nullptr;
    uint64_t activationOrder_ = 0;
    // What the last placement was worked out from: the targets, the offset and their placement
    // stamps as read then, and the camera's own stamp once placed.
    struct Placed {
        bool valid = false;
        const SceneObject* followed = nullptr;
        const SceneObject* target = nullptr;
        Vector3 offset;
        uint64_t followedStamp = 0, targetStamp = 0, ownStamp = 0;
        // Whether placing the camera now would give what it already has.
        bool Holds(const SceneObject* f, const SceneObject* t, Vector3 offset, const Transform& own) const;
    };
    Placed placed_;
};

}  // namespace mf
