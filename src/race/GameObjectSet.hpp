#pragma once
// Lets an event of a template switch an object off: SetObjectFalse deactivates the object this
// component sits on.
#include "platform/assets/Registration.hpp"

class GameObjectSet : public mf::Component {
    MF_COMPONENT(GameObjectSet)
public:
    template <class V>
    void Fields(V&) {}
    static void Methods(mf::MethodTable<GameObjectSet>& m) { m.Add("SetObjectFalse", &GameObjectSet::SetObjectFalse); }

    void SetObjectFalse();
};
