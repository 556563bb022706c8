#pragma once
// The gem counter on the play-screen object "GemCounter". Each gem picked up or paid out flies
// as an icon from its place on screen to the counter, and counts when it lands; every landing
// stores the new total in the save record through the level flow.
#include "hud/LevelFlow.hpp"
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {
class Camera;
class RectTransform;
class Text;
}  // namespace mf

class GemGet : public mf::Component {
    MF_COMPONENT(GemGet)
public:
    static constexpr float GROW_SECONDS = 0.2f;

    float _time = 0.5f;  // seconds an icon flies
    mf::Ref<LevelFlow> _gameManager;
    mf::Ref<mf::SceneObject> _gemImage;  // template of the flying icon
    mf::Ref<mf::RectTransform> _gemPos;  // where icons fly to
    mf::Ref<mf::Text> _countText;
    int countGem = 0;
    mf::Ref<mf::Camera> camera;  // the main camera, taken on start

    template <class V>
    void Fields(V& v) {
        v("_time", _time);
        v("_gameManager", _gameManager);
        v("_gemImage", _gemImage);
        v("_gemPos", _gemPos);
        v("_countText", _countText);
        v("countGem", countGem);
    }

    void Start() override;
    // Flies one icon from the screen point of world position `pos` and counts `amout` on landing.
    void MoveCountGem(int amout, mf::Vector3 pos);
    void CountUp(int a);
};
