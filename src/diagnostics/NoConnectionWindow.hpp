#pragma once
// A modal notice that data could not be loaded: it dims the screen, pops its frame in and out
// with a smooth animation and pulses its icon between black and dark red (on unscaled time, so
// it pulses even with the game frozen). The notice text follows the system language.
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/SystemLanguage.hpp"

namespace mf {
class Image;
class Text;
}  // namespace mf

namespace Orbel {

class NoConnectionWindow : public mf::Component {
    MF_COMPONENT(NoConnectionWindow)
public:
    // Below this the hidden window deactivates.
    static constexpr float HIDDEN_BELOW = 1.0f / 512.0f;
    static constexpr float FOLLOW_RATE = 16;  // per second

    mf::Ref<mf::Image> blackScreen;         // full-screen dimming
    mf::Ref<mf::Image> icon;                // pulsed in colour
    mf::Ref<mf::SceneObject> frameTransform;  // the notice frame, activated and scaled
    mf::Ref<mf::Text> text;

    template <class V>
    void Fields(V& v) {
        v("blackScreen", blackScreen);
        v("icon", icon);
        v("frameTransform", frameTransform);
        v("text", text);
    }
    static void Methods(mf::MethodTable<NoConnectionWindow>& m) {
        m.Add("Show", &NoConnectionWindow::Show);
        m.Add("Hide", &NoConnectionWindow::Hide);
    }

    void Show();
    void Hide();
    bool visible() const;
    float animGoal() const { return animGoal_; }
    float animCurrent() const { return animCurrent_; }

    static std::string NoticeFor(mf::SystemLanguage language);

    void Awake() override;
    void Update() override;

private:
    void ApplyAnim();

    float animGoal_ = 0;
    float animCurrent_ = 0;
};

}  // namespace Orbel
