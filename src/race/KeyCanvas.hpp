#pragma once
// The letter-key canvas ("KeyResetCanvas"): each letter button's click hands its letter to
// CallUpdateMesh, which passes it on to the racer's letter swap.
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

class PlayerObj;

class KeyCanvas : public mf::Component {
    MF_COMPONENT(KeyCanvas)
public:
    // Swaps the racer's body to `key`. The canvas outlives the levels, so when no racer is set
    // (or the set one is gone) it takes the racer of the level now playing, the active object
    // "Player"; once that racer's component has been removed at the goal, a tap does nothing.
    void CallUpdateMesh(std::string key);
    // Hides the OS-key button, then shows the letter panel.
    void ABTest();
    // Brings the canvas back over the screen, stopping any slide: a jump goal slides the keys
    // off the screen, and the next race must start with them in place.
    void SlideBackIn();

    // The racer that receives the letters now, or null.
    PlayerObj* CurrentPlayer();

    template <class V>
    void Fields(V& v) {
        v("_osKeyButton", _osKeyButton);
        v("_uiKeyPanel", _uiKeyPanel);
        v("_player", _player);
    }
    static void Methods(mf::MethodTable<KeyCanvas>& m) {
        m.Add("CallUpdateMesh", &KeyCanvas::CallUpdateMesh);
        m.Add("ABTest", &KeyCanvas::ABTest);
    }

private:
    mf::Ref<mf::SceneObject> _osKeyButton;
    mf::Ref<mf::SceneObject> _uiKeyPanel;
    mf::Ref<PlayerObj> _player;
};
