#pragma once
// Labels over the goal's cups on the play screen: each cup in front of the main camera and
// within `_range` shows what it pays ("+48"), and once the racer lands in one the payout shows
// where it landed and counts up packet by packet. A level without cups shows nothing; the
// labels of a goal go with it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vector3.hpp"
#include "platform/render/Camera.hpp"

namespace mf {
class Text;
}
class GoalGameCup;

class CupLabels : public mf::Component {
    MF_COMPONENT(CupLabels)
public:
    mf::Ref<mf::SceneObject> _labelTemplate;  // a label with a Text, kept inactive; cloned per cup
    mf::Ref<mf::Text> _payoutText;            // its object is shown during a payout
    float _range = 110;                        // units from the camera within which cups are labelled
    float _lift = 3;                           // units above a cup's trigger the label sits
    // The payout stays below this fraction of the safe area's height, under the result panel's
    // title and praise line, which come up as soon as the last packet is paid.
    float _payoutTop = 0.42f;

    template <class V>
    void Fields(V& v) {
        v("_labelTemplate", _labelTemplate);
        v("_payoutText", _payoutText);
        v("_range", _range);
        v("_lift", _lift);
        v("_payoutTop", _payoutTop);
    }

    // The racer landed at `world` and `paid` gems have been paid out so far.
    void ShowPayout(int paid, mf::Vector3 world);
    // The text a cup's label shows: the gems it really pays, in whole packets.
    static std::string LabelText(const GoalGameCup& cup);

    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Label {
        mf::Ref<GoalGameCup> cup;
        mf::Ref<mf::SceneObject> label;
        // Where the cup is in the world, and the placement stamp it was worked out at: cups stand
        // still, so it is worked out again only when their placement changed.
        mf::Vector3 cupAt;
        uint64_t placedAt = 0;
    };
    void Rebuild(mf::SceneObject* goal);
    void Clear();
    // Moves `object` to where `world` shows; false (and hidden) when it does not show.
    bool Place(const mf::Camera::ScreenView* view, mf::SceneObject& object, mf::Vector3 world, bool withinRange,
               float room, float top = 1);

    static constexpr long long SEARCH_FRAMES = 15;
    // A label is shown only this fraction of the safe area's width in from its sides, so that
    // the whole of it fits: half a cup label (260 of the 1080 reference units), half the payout (500).
    static constexpr float LABEL_ROOM = 0.13f;
    static constexpr float PAYOUT_ROOM = 0.24f;

    mf::Ref<mf::SceneObject> goal_;
    uint64_t searched_ = 0;  // the scene's structure version when it was last searched for a goal
    std::vector<Label> labels_;
    bool paying_ = false;
    mf::Vector3 payoutAt_;
};
