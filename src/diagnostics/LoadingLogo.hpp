#pragma once
// A loading gauge that fills step by step while something is prepared: its bar's width
// approaches the share of steps done exponentially, never jumping, and stays full past the end.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class RectTransform;
}

namespace Orbel {

class LoadingLogo : public mf::Component {
    MF_COMPONENT(LoadingLogo)
public:
    mf::Ref<mf::RectTransform> gaugeTransform;  // its width (horizontal size delta) is animated
    float gaugeLength = 600;                    // width of the full gauge, in canvas units
    float speed = 1;                            // rate of approach, per second

    template <class V>
    void Fields(V& v) {
        v("gaugeTransform", gaugeTransform);
        v("gaugeLength", gaugeLength);
        v("speed", speed);
    }
    static void Methods(mf::MethodTable<LoadingLogo>& m) {
        m.Add("Init", &LoadingLogo::Init);
        m.Add("Next", &LoadingLogo::Next);
    }

    // Starts a loading of `steps` steps (below 1 counts as 1) with an empty gauge.
    void Init(int steps);
    // One step done.
    void Next() { ++step; }
    // Steps done over steps in all, limited to 0 to 1; 0 before Init.
    float Progress() const;

    void Update() override;

    int32_t stepCount = 0;
    int32_t step = 0;
};

}  // namespace Orbel
