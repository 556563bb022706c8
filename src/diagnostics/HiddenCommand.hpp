#pragma once
// The hidden tap code that opens the debug menu: taps on a 3 x 3 grid of screen regions,
// numbered like a numeric keypad (bottom row 1 2 3, middle 4 5 6, top 7 8 9). It is a hit
// tester that only watches the pointer: it sees every pointer query and reports nothing, so it
// never takes input from the game. The last taps, as many as the code is long, slide along, so
// the code can be entered at any time and stray taps before it do not matter.
#include <functional>
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/HitTester.hpp"

namespace mf {
class Camera;
}

namespace Orbel {

class HiddenCommand : public mf::HitTester {
    MF_COMPONENT(HiddenCommand)
public:
    static constexpr int GRID = 3;

    mf::Ref<mf::Camera> myCamera;  // reported as the event camera
    std::string password;          // digits 1 to 9; an empty code never matches

    template <class V>
    void Fields(V& v) {
        v("myCamera", myCamera);
        v("password", password);
    }

    void Awake() override;

    // A new code; the taps seen so far are forgotten.
    void SetPassword(std::string code);
    const std::string& word() const { return word_; }
    bool down() const { return down_; }

    // Called on every completed match.
    const std::function<void()>& onMatch() const { return onMatch_; }
    void SetOnMatch(std::function<void()> callback) { onMatch_ = std::move(callback); }

    mf::Component* EventCamera() const override;
    void Raycast(const mf::PointerEventData& pointer, std::vector<mf::PointerHit>& hits) override;

    // The keypad digit of a screen point, or 0 outside the screen (the right and top edges
    // included).
    static int RegionDigit(float x, float y, int screenWidth, int screenHeight);

private:
    std::string word_;
    bool down_ = false;
    std::function<void()> onMatch_;
};

}  // namespace Orbel
