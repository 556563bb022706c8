/*
 * Passes letter taps from the key canvas to the racer of the level now playing, found on demand
 * and remembered between taps.
 */
#include "race/KeyCanvas.hpp"

#include "platform/core/Scene.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Canvas.hpp"
#include "race/PlayerObj.hpp"

MF_REGISTER_COMPONENT(KeyCanvas)

PlayerObj* KeyCanvas::CurrentPlayer() {
    PlayerObj* p = _player.Get();
    if (!p) {
        if (mf::SceneObject* o = gameObject().scene().Find("Player")) p = o->GetComponent<PlayerObj>();
        // A failed search stores null, so the next call looks again and picks up the racer of a
        // level loaded since.
        _player = p;
    }
    // A racer whose component goes at the end of this frame has finished its race.
    return p && !p->IsDestroyPending() ? p : nullptr;
}

void KeyCanvas::CallUpdateMesh(std::string key) {
    if (PlayerObj* p = CurrentPlayer()) p->UpdateMesh(std::move(key));
}

void KeyCanvas::SlideBackIn() {
    mf::Tweens::KillTweensOf(gameObject());
    if (auto* canvas = GetComponent<mf::Canvas>()) canvas->PlaceOverScreen();
}

void KeyCanvas::ABTest() {
    if (_osKeyButton) _osKeyButton->SetActive(false);
    if (_uiKeyPanel) _uiKeyPanel->SetActive(true);
}
