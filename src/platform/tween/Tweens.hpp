#pragma once
// The tween library: scale, move, local move, single-axis moves, rotations and fades, ticked
// once a frame after the game's updates, routines and delayed calls, on the scaled frame time
// (or the unscaled one when a tween asks). A tween first moves in the frame after the one it
// was made in, so one of 1 s made now ends 1 s of frames later. The default ease is OutQuad:
// quick to react and soft to land, the usual choice for interface motion.
//
// Every maker finds the module through its target's scene and returns an empty handle, with an
// error in the log, when the engine has none.
#include <memory>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace mf {

class Engine;
class Graphic;

// Fast turns the short way (never more than half a turn); FastBeyond360 runs the Euler angles
// from the current ones to the target ones, so (0, 360, 0) from rest is one whole turn.
enum class RotateMode { Fast, FastBeyond360 };

template <>
struct EnumNames<RotateMode> {
    static constexpr std::pair<RotateMode, const char*> values[] = {{RotateMode::Fast, "Fast"},
                                                                    {RotateMode::FastBeyond360, "FastBeyond360"}};
};

class Tweens : public EngineModule {
public:
    static constexpr Ease DEFAULT_EASE = Ease::OutQuad;

    static TweenHandle Scale(Transform& target, Vector3 to, float duration);
    static TweenHandle Scale(Transform& target, float to, float duration);
    static TweenHandle Move(Transform& target, Vector3 to, float duration);
    static TweenHandle MoveX(Transform& target, float to, float duration);
    static TweenHandle MoveY(Transform& target, float to, float duration);
    static TweenHandle MoveZ(Transform& target, float to, float duration);
    static TweenHandle LocalMove(Transform& target, Vector3 to, float duration);
    static TweenHandle LocalMoveX(Transform& target, float to, float duration);
    static TweenHandle LocalMoveY(Transform& target, float to, float duration);
    static TweenHandle LocalMoveZ(Transform& target, float to, float duration);
    // To a world rotation given as Euler angles in degrees.
    static TweenHandle Rotate(Transform& target, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& target, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
    // The alpha of a text's or an image's colour.
    static TweenHandle Fade(Graphic& target, float alpha, float duration);

    // Ends every tween of the object (of its Transform and of its graphics); with `complete`,
    // they jump to their end and complete. How many there were.
    static int KillTweensOf(SceneObject& target, bool complete = false);

    TweenHandle Add(std::shared_ptr<Tween> tween, long long frame);
    void KillAll();
    size_t ActiveCount() const;

    void OnAfterUpdate(Engine& engine) override;

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
    // The list a frame walks; tweens_ owns them, and while the walk is on, tweens that KillAll
    // lets go of wait in retired_ until it ends.
    std::vector<Tween*> walking_;
    std::vector<std::shared_ptr<Tween>> retired_;
    std::vector<std::shared_ptr<Tween>> spareList_;  // KillTweensOf's copy of tweens_, kept for its room
    bool walkingNow_ = false;
};

}  // namespace mf
