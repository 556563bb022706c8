#include "hud/CupLabels.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/assets/Instantiate.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/PlacementStamp.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "race/GoalAB.hpp"
#include "race/GoalGameCup.hpp"

MF_REGISTER_COMPONENT(CupLabels)

namespace {

// The first GoalAB at or below `object` in the scene's order, active objects only. The scene is
// searched while the level has no jump goal: components are told by their registered type (no
// type derives from GoalAB), without a cast or a list, and the objects' component lookups are
// left as they are.
GoalAB* FirstJumpGoal(const mf::SceneObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& component : object.components())
        if (&component->Type() == &GoalAB::StaticType()) return static_cast<GoalAB*>(component.get());
    for (const auto& child : object.children())
        if (GoalAB* goal = FirstJumpGoal(*child)) return goal;
    return nullptr;
}

// The level's jump goal, the object carrying GoalAB; null when the level has none.
mf::SceneObject* FindJumpGoal(const mf::Scene& scene) {
    for (const auto& root : scene.roots())
        if (GoalAB* goal = FirstJumpGoal(*root)) return &goal->gameObject();
    return nullptr;
}

}  // namespace

std::string CupLabels::LabelText(const GoalGameCup& cup) {
    return "+" + std::to_string(GoalGameCup::Packets(cup.gemAmount) * GoalGameCup::PACKET);
}

void CupLabels::ShowPayout(int paid, mf::Vector3 world) {
    paying_ = true;
    payoutAt_ = world;
    if (mf::Text* t = _payoutText.Get()) t->text = "+" + std::to_string(paid);
}

void CupLabels::Clear() {
    for (auto& l : labels_)
        if (mf::SceneObject* o = l.label.Get()) gameObject().scene().Destroy(o);
    labels_.clear();
    paying_ = false;
    if (mf::Text* t = _payoutText.Get()) t->gameObject().SetActive(false);
}

void CupLabels::Rebuild(mf::SceneObject* goal) {
    Clear();
    goal_ = goal;
    mf::SceneObject* templ = _labelTemplate.Get();
    if (!goal || !templ) return;
    for (GoalGameCup* cup : goal->GetComponentsInChildren<GoalGameCup>()) {
        mf::SceneObject* label = mf::Instantiate(*templ, &gameObject());
        if (!label) continue;
        label->SetName("CupLabel-" + std::to_string(cup->gemAmount));
        if (auto* t = label->GetComponent<mf::Text>()) t->text = LabelText(*cup);
        labels_.push_back({cup, label, {}, 0});
    }
}

bool CupLabels::Place(const mf::Camera::ScreenView* view, mf::SceneObject& object, mf::Vector3 world,
                      bool withinRange, float room, float top) {
    bool shows = false;
    mf::Vector3 at;
    if (view) {
        at = view->ToScreen(world);
        // Inside the safe area, with room for half a label's width at the sides.
        const mf::PixelRect area = view->area;
        const float side = room * static_cast<float>(area.width);
        shows = at.z > 0 && (!withinRange || at.z <= _range) && at.x >= static_cast<float>(area.x) + side &&
                at.x <= static_cast<float>(area.x + area.width) - side && at.y >= static_cast<float>(area.y) &&
                at.y <= static_cast<float>(area.y + area.height);
        at.y = std::min(at.y, static_cast<float>(area.y) + top * static_cast<float>(area.height));
    }
    if (object.activeSelf() != shows) object.SetActive(shows);
    if (shows) object.transform().SetPosition({at.x, at.y, 0});
    return shows;
}

void CupLabels::LateUpdate() {
    // A level's goal goes with the level, and its labels with it; the next level's goal is
    // looked for a few times a second, not in every frame.
    if (!goal_) {
        if (!labels_.empty() || paying_) Clear();
        // A goal shows up only with a change of the scene's structure: a scene searched since
        // its last change is not searched again.
        const mf::Scene& scene = gameObject().scene();
        if (time().frameCount % SEARCH_FRAMES == 0 && scene.structureVersion() != searched_) {
            searched_ = scene.structureVersion();
            if (mf::SceneObject* goal = FindJumpGoal(scene)) Rebuild(goal);
        }
    }
    if (labels_.empty() && !paying_) return;
    mf::Camera* camera = mf::Camera::Main(gameObject().scene());
    std::optional<mf::Camera::ScreenView> view;
    if (camera) view = camera->View();
    const mf::Camera::ScreenView* seen = view ? &*view : nullptr;
    for (auto& l : labels_) {
        mf::SceneObject* label = l.label.Get();
        if (!label) continue;
        GoalGameCup* cup = l.cup.Get();
        // A cup is used up when the racer lands in it; the labels make way for the payout.
        if (!cup || paying_ || !cup->gameObject().activeInHierarchy()) {
            if (label->activeSelf()) label->SetActive(false);
            continue;
        }
        if (const uint64_t stamp = mf::PlacementStamp(cup->transform()); stamp != l.placedAt) {
            l.cupAt = cup->transform().position();
            l.placedAt = stamp;
        }
        Place(seen, *label, l.cupAt + mf::Vector3{0, _lift, 0}, true, LABEL_ROOM);
    }
    if (mf::Text* t = _payoutText.Get(); t && paying_)
        Place(seen, t->gameObject(), payoutAt_, false, PAYOUT_ROOM, _payoutTop);
}

void CupLabels::OnDestroy() { labels_.clear(); }
