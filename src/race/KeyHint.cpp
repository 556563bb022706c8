#include "race/KeyHint.hpp"

#include <cmath>
#include <cstring>

#include "platform/core/Time.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/ui/Image.hpp"
#include "race/KeyCanvas.hpp"
#include "race/PlayerObj.hpp"

MF_REGISTER_COMPONENT(KeyHint)

bool KeyHint::Passes(char letter) {
    return letter >= 'A' && letter <= 'Z' && std::strchr(WEDGING_LETTERS, letter) == nullptr;
}

void KeyHint::Start() { FindKeys(); }

void KeyHint::FindKeys() {
    keys_.clear();
    painted_ = false;
    mf::SceneObject* panel = _keyPanel.Get();
    if (!panel) return;
    for (const auto& child : panel->children()) {
        const std::string& name = child->name();
        if (name.size() != 5 || name.compare(0, 4, "Key-") != 0) continue;
        if (auto* image = child->GetComponent<mf::Image>()) keys_[name[4]] = {image, image->color};
    }
}

void KeyHint::Update() {
    auto* canvas = GetComponent<KeyCanvas>();
    PlayerObj* racer = canvas ? canvas->CurrentPlayer() : nullptr;
    char current = '\0';  // the racer's letter; none for a body that is not a single letter
    if (racer) {
        if (racer->currentAlphabet)
            if (const std::string& name = racer->currentAlphabet->name(); name.size() == 1) current = name[0];
        WatchProgress(racer->gameObject());
    } else {
        watched_ = nullptr;
        hintLeft_ = 0;
    }
    if (hintLeft_ > 0) hintLeft_ -= time().deltaTime;
    Paint(current);
}

void KeyHint::WatchProgress(mf::SceneObject& racer) {
    const float z = racer.transform().position().z;
    // A racer still held at the start line is waiting, not stuck.
    auto* body = racer.GetComponent<mf::RigidBody>();
    if (watched_.Get() != &racer || (body && body->isKinematic())) {
        watched_ = &racer;
        sinceZ_ = z;
        waited_ = 0;
        return;
    }
    if (std::fabs(z - sinceZ_) > STUCK_DISTANCE) {
        sinceZ_ = z;
        waited_ = 0;
        return;
    }
    // The wait for the next hint starts once the present one is over.
    if (hintLeft_ > 0) return;
    waited_ += time().deltaTime;
    if (waited_ >= STUCK_SECONDS) {
        hintLeft_ = HINT_SECONDS;
        waited_ = 0;
    }
}

void KeyHint::Paint(char now) {
    // The hint blinks twice a second so that it catches the eye among still keys.
    const bool lit = hintLeft_ > 0 && std::fmod(hintLeft_, 0.5f) > 0.15f;
    if (painted_ && now == paintedLetter_ && lit == paintedLit_) return;
    painted_ = true;
    paintedLetter_ = now;
    paintedLit_ = lit;
    for (auto& [letter, key] : keys_) {
        mf::Image* image = key.image.Get();
        if (!image) continue;
        mf::Color c = key.normal;
        if (letter == now)
            c = _currentColor;
        else if (lit && Passes(letter))
            c = _hintColor;
        image->color = c;
    }
}
