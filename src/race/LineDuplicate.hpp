#pragma once
// Builds a level's second lane: on start it switches off the course gems ("GemParent"; lanes
// that are duplicated carry none) and clones its own object 25 units to the side as "PlayerLine",
// beside the original under the same parent. The clone carries no duplicator, so it makes no
// further copy.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vector3.hpp"

class GoalAB;

class LineDuplicate : public mf::Component {
    MF_COMPONENT(LineDuplicate)
public:
    static constexpr mf::Vector3 LANE_OFFSET{25, 0, 0};
    static constexpr const char* COPY_NAME = "PlayerLine";

    mf::Ref<GoalAB> goal;  // the level's goal; kept for the editor data, nothing reads it

    template <class V>
    void Fields(V& v) {
        v("goal", goal);
    }

    void Start() override;
};
