#include "hud/RivalMarker.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/Application.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "race/EnemyObj.hpp"
#include "race/PlayerSet.hpp"

MF_REGISTER_COMPONENT(RivalMarker)

std::optional<mf::Vector2> RivalMarker::EdgePoint(mf::Vector3 screen, const mf::PixelRect& safeArea) const {
    const float left = static_cast<float>(safeArea.x), width = static_cast<float>(safeArea.width);
    const float right = left + width;
    const float bottom = static_cast<float>(safeArea.y) + _areaBottom * static_cast<float>(safeArea.height);
    const float top = static_cast<float>(safeArea.y) + _areaTop * static_cast<float>(safeArea.height);
    const float margin = _margin * width;
    const bool inFront = screen.z > 0;
    if (inFront && screen.x >= left && screen.x <= right && screen.y >= bottom && screen.y <= top) return std::nullopt;
    float x = screen.x, y = screen.y;
    // Behind the camera the projection comes out mirrored: flip it back and keep it low, where
    // what lies behind the racer would come into view.
    if (!inFront) {
        x = left + right - x;
        y = bottom;
    }
    x = std::clamp(x, left + margin, std::max(left + margin, right - margin));
    y = std::clamp(y, bottom + margin, std::max(bottom + margin, top - margin));
    return mf::Vector2{x, y};
}

void RivalMarker::LateUpdate() {
    mf::SceneObject* mark = _mark.Get();
    if (!mark) return;
    mf::Scene& scene = gameObject().scene();
    // Which object is the racer set changes only with the scene's structure.
    if (setFoundAt_ != scene.structureVersion()) {
        setFoundAt_ = scene.structureVersion();
        mf::SceneObject* setObject = scene.Find("PlayerSet");
        set_ = setObject ? setObject->GetComponent<PlayerSet>() : nullptr;
    }
    PlayerSet* set = set_.Get();
    mf::SceneObject* rival = set ? set->enemyObj.Get() : nullptr;
    mf::SceneObject* player = set ? set->playerObj.Get() : nullptr;
    mf::Camera* camera = mf::Camera::Main(scene);
    std::optional<mf::Vector2> at;
    // The jump goal takes the rival's racing component: from then on it is out of the race.
    mf::Vector3 rivalAt;
    if (rival && rival->activeInHierarchy() && rival->GetComponent<EnemyObj>() && player && camera) {
        rivalAt = rival->transform().position();
        at = EdgePoint(camera->WorldToScreenPoint(rivalAt), application().SafeArea());
    }
    if (mark->activeSelf() != at.has_value()) mark->SetActive(at.has_value());
    if (!at) return;
    mark->transform().SetPosition({at->x, at->y, 0});
    if (mf::Text* label = _distanceText.Get()) {
        const float ahead = rivalAt.z - player->transform().position().z;
        const long metres = std::lround(std::fabs(ahead));
        // "+12 m", "-3 m" or "0 m", written only when it reads differently: most frames the
        // figure stays the same.
        char text[32];
        char* end = text + sizeof text;
        char* p = end;
        *--p = 'm';
        *--p = ' ';
        unsigned long rest = static_cast<unsigned long>(metres);
        do {
            *--p = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0);
        if (metres != 0) *--p = ahead > 0 ? '+' : '-';
        const std::string_view shown(p, static_cast<size_t>(end - p));
        if (label->text != shown) label->text.assign(shown);
    }
}
