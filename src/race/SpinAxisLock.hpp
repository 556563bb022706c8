#pragma once
// Keeps a racer turning about the world x axis only, like a wheel rolling down the course: at
// every physics step its angular velocity about y and z is taken away and its rotation brought
// back to a pure turn about x. Without it a thin letter body tips over onto its face and lies
// there, sliding, whatever letter the player picks.
#include "platform/assets/Registration.hpp"

class SpinAxisLock : public mf::Component {
    MF_COMPONENT(SpinAxisLock)
public:
    // The turn about x (degrees) of a rotation, read from where it points the forward axis.
    static float SpinAngle(const mf::Quaternion& rotation);

    void FixedUpdate() override;
};
