/*
 * Keeps the list of active virtual cameras, which add and remove themselves as they are enabled
 * and disabled, and drives the main camera from the best of them. Each late frame first places all
 * active cameras, then chooses, so that the main camera gets this frame's placement. A change of
 * choice starts a blend or a cut; after that the placement is copied only when a stamp shows that
 * something moved.
 */
#include "platform/render/VirtualCameraSelector.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Mathf.hpp"
#include "platform/core/PlacementStamp.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/VirtualCamera.hpp"

namespace mf {

void VirtualCameraSelector::Activated(VirtualCamera& camera) {
    // Renewed even for a camera already listed, so the latest activation wins a tie in Choose.
    camera.activationOrder_ = nextActivation_++;
    if (std::find(active_.begin(), active_.end(), &camera) == active_.end()) active_.push_back(&camera);
}

void VirtualCameraSelector::Deactivated(VirtualCamera& camera) { std::erase(active_, &camera); }

VirtualCamera* VirtualCameraSelector::Choose() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : active_)
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationOrder_ > best->activationOrder_))
            best = c;
    return best;
}

void VirtualCameraSelector::OnLateFrame(Engine& engine) {
    // By index: moving a camera does not change the list, but be safe against call-outs.
    for (size_t i = 0; i < active_.size(); ++i) active_[i]->UpdatePlacement();
    VirtualCamera* chosen = Choose();
    Camera* main = Camera::Main(engine.scene());
    if (chosen != live_.Get()) {
        const float duration = chosen && chosen->blendIn >= 0 ? chosen->blendIn : blendTime;
        // Without a live camera before, or without a main camera, there is nothing to ease from:
        // the switch cuts.
        if (live_ && main && duration > 0) {
            // Read from the main camera, not the old live one, so a switch in mid-blend goes on
            // without a jump.
            blendFromPosition_ = main->transform().position();
            blendFromRotation_ = main->transform().rotation();
            blendFromFov_ = main->fieldOfView();
            blendElapsed_ = 0;
            blendDuration_ = duration;
        } else {
            blendElapsed_ = blendDuration_ = 0;
        }
        live_ = chosen;
    } else if (IsBlending()) {
        // Not reached in the frame of the switch, where t is 0 and the main camera still holds its
        // place.
        blendElapsed_ += engine.time().deltaTime;
    }
    if (!chosen || !main) return;
    Transform& to = chosen->transform();
    if (!IsBlending()) {
        // Neither camera was written since the main one was put where the live one is (a frame
        // without a physics step): it is still there.
        if (main != copiedTo_ || chosen != copiedFrom_ || PlacementStamp(to) != copiedFromStamp_ ||
            PlacementStamp(main->transform()) != copiedToStamp_) {
            main->transform().SetPositionAndRotation(to.position(), to.rotation());
            copiedTo_ = main;
            copiedFrom_ = chosen;
            // Stamped after the write, so that this copy does not itself count as a change next
            // frame.
            copiedFromStamp_ = PlacementStamp(to);
            copiedToStamp_ = PlacementStamp(main->transform());
        }
        main->SetFieldOfView(chosen->fieldOfView);
        return;
    }
    float t = Clamp01(blendElapsed_ / blendDuration_);
    // For example, 0.25 becomes 0.0625 * 2.5 = 0.156.
    t = t * t * (3 - 2 * t);  // ease in and out
    main->transform().SetPositionAndRotation(Vector3::Lerp(blendFromPosition_, to.position(), t),
                                             Quaternion::Slerp(blendFromRotation_, to.rotation(), t));
    main->SetFieldOfView(LerpUnclamped(blendFromFov_, chosen->fieldOfView, t));
}

}  // namespace mf
