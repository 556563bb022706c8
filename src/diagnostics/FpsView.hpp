#pragma once
// A frame-rate label: a smoothed frame rate and a spike-weighted one (the frame rate of the
// power mean of frame times with exponent spikePower, which single long frames pull down far
// more than the plain mean). Both means run every frame, shown or not, so the label shows
// settled figures the moment it is switched on.
#include <limits>
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class Text;
}

namespace Orbel {

class FpsView : public mf::Component {
    MF_COMPONENT(FpsView)
public:
    mf::Ref<mf::Text> text;     // enabled means shown
    float spikePower = 8;       // exponent of the spike-weighted mean
    float interpolation = 0.05f;  // weight of each new frame

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("spikePower", spikePower);
        v("interpolation", interpolation);
    }

    void Show();
    void Hide();
    void Update() override;

    // One frame of `dt` unscaled seconds: both means, and the label while it is shown.
    void AddFrame(float dt);
    float frameTime() const { return _frameTime; }
    float frameTimePowered() const { return _frameTimePowered; }
    // "AVG: 60.0\nSPK: 58.3"
    std::string Label() const;

private:
    float _frameTime = 0;
    float _frameTimePowered = 0;
    // pow(poweredDt_, poweredBy_) as last worked out (NaN: not yet).
    float poweredDt_ = std::numeric_limits<float>::quiet_NaN();
    float poweredBy_ = std::numeric_limits<float>::quiet_NaN();
    double powered_ = 0;
};

}  // namespace Orbel
