#pragma once
// Kept so that templates carrying it still load: a development hook whose every-frame call-in
// does nothing in the game.
#include "platform/assets/Registration.hpp"

class SceneKeyDebug : public mf::Component {
    MF_COMPONENT(SceneKeyDebug)
public:
    template <class V>
    void Fields(V&) {}
};
