#pragma once
// A bouncer on the course: when the player's racer hits it, it punches its scale out to
// (1.2, 5, 5) and back. A second hit while a punch runs cuts the first short and starts afresh;
// the rival and other bodies do not make it punch. The bounce itself is the piece's collider and
// physics material.
#include "platform/assets/Registration.hpp"
#include "platform/core/Vector3.hpp"
#include "platform/tween/TweenHandle.hpp"

class BounseGimic : public mf::Component {
    MF_COMPONENT(BounseGimic)
public:
    static constexpr mf::Vector3 PUNCH_SCALE{1.2f, 5.0f, 5.0f};  // absolute, not relative to _scale
    static constexpr float PUNCH_SECONDS = 0.08f;

    template <class V>
    void Fields(V&) {}

    void Start() override;
    void OnCollisionEnter(const mf::Collision& collision) override;

    mf::Vector3 recordedScale() const { return _scale; }

private:
    mf::Vector3 _scale;  // the local scale on start
    mf::TweenHandle punch_;
};
