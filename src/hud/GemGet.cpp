/*
 * MoveCountGem clones the icon template, places it at the gem's screen point and chains two
 * tweens, a growth and then a flight, whose end calls CountUp. CountUp is the one place where the
 * total changes, and it passes the new total to the text and the level flow. Without a template or
 * a clone the amount is counted at once.
 */
#include "hud/GemGet.hpp"

#include <string>

#include "platform/assets/Instantiate.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

MF_REGISTER_COMPONENT(GemGet)

void GemGet::Start() { camera = mf::Camera::Main(gameObject().scene()); }

void GemGet::MoveCountGem(int amout, mf::Vector3 pos) {
    mf::SceneObject* original = _gemImage.Get();
    if (!original) {
        // Without an icon to fly, count at once so that no gem is lost.
        mf::Log::Warning("GemGet: no gem icon template; counting without the flight");
        CountUp(amout);
        return;
    }
    mf::SceneObject* icon = mf::Instantiate(*original);
    if (!icon) return CountUp(amout);
    icon->SetActive(true);
    icon->transform().SetParent(&transform(), true);
    if (!camera) camera = mf::Camera::Main(gameObject().scene());
    mf::Vector3 screen = camera ? camera->WorldToScreenPoint(pos) : mf::Vector3{};
    // The depth from the projection is dropped, so the icon starts at z 0.
    icon->transform().SetPosition({screen.x, screen.y, 0});

    // The tweens finish in later frames, when the counter or the icon may be gone, so the
    // callbacks hold references and check them instead of keeping raw pointers.
    mf::Ref<GemGet> self(this);
    mf::Ref<mf::SceneObject> iconRef(icon);
    // Read once at launch as a local position, which LocalMove applies relative to the icon's
    // parent, this object.
    mf::Vector3 target = _gemPos ? _gemPos->localPosition() : mf::Vector3{};
    float flight = _time;
    mf::Tweens::Scale(icon->transform(), mf::Vector3{1, 1, 1}, GROW_SECONDS)
        .SetEase(mf::Ease::InOutBounce)
        .OnComplete([self, iconRef, target, flight, amout] {
            mf::SceneObject* clone = iconRef.Get();
            if (!clone) return;
            mf::Tweens::LocalMove(clone->transform(), target, flight)
                .SetEase(mf::Ease::InOutSine)
                .OnComplete([self, iconRef, amout] {
                    if (GemGet* counter = self.Get()) counter->CountUp(amout);
                    if (mf::SceneObject* landed = iconRef.Get()) landed->scene().Destroy(landed);
                });
        });
}

// Flights may overlap and land in either order: from 10, landings of 8 and 1 both end at 19.
void GemGet::CountUp(int a) {
    countGem += a;
    if (mf::Text* t = _countText.Get()) t->text = std::to_string(countGem);
    if (LevelFlow* gm = _gameManager.Get()) gm->GemIndexUpdate(countGem);
}
