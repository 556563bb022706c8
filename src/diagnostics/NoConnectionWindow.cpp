#include "diagnostics/NoConnectionWindow.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(NoConnectionWindow)

std::string NoConnectionWindow::NoticeFor(mf::SystemLanguage language) {
    if (language == mf::SystemLanguage::Chinese || language == mf::SystemLanguage::ChineseSimplified)
        return "读取数据失败\n请检查您的网络连接状态";
    if (language == mf::SystemLanguage::Japanese) return "データを読み込めません\n接続を確認してください";
    return "Can't load data\nCheck your connection";
}

void NoConnectionWindow::Awake() {
    animCurrent_ = 0;
    ApplyAnim();
}

void NoConnectionWindow::Show() {
    if (blackScreen) blackScreen->SetEnabled(true);
    if (frameTransform) frameTransform->SetActive(true);
    animGoal_ = 1;
    if (text) text->text = NoticeFor(application().systemLanguage);
}

void NoConnectionWindow::Hide() { animGoal_ = 0; }

bool NoConnectionWindow::visible() const { return frameTransform && frameTransform->activeSelf(); }

void NoConnectionWindow::Update() {
    // The step is limited to the whole gap: a long frame (over 1/16 s) lands on the goal
    // instead of overshooting it, which would swing further with every slow frame.
    float step = std::min(time().deltaTime * FOLLOW_RATE, 1.0f);
    animCurrent_ += (animGoal_ - animCurrent_) * step;
    ApplyAnim();
}

void NoConnectionWindow::ApplyAnim() {
    if (blackScreen) blackScreen->color = mf::Color(0, 0, 0, animCurrent_ * 0.5f);
    if (frameTransform) frameTransform->transform().SetLocalScale({animCurrent_ * 0.75f, animCurrent_ * 0.75f, 1});
    if (icon) {
        // 180 degrees a second: one pulse every 2 s. The period is taken out first so that the
        // angle stays exact however long the game runs.
        double turns = std::fmod(time().unscaledTime, 2.0);
        icon->color = mf::Color(static_cast<float>((std::sin(M_PI * turns) + 1) * 0.2), 0, 0, 1);
    }
    if (animGoal_ == 0 && animCurrent_ < HIDDEN_BELOW) {
        if (blackScreen) blackScreen->SetEnabled(false);
        if (frameTransform) frameTransform->SetActive(false);
    }
}

}  // namespace Orbel
