#pragma once
// Takes the taps on one image of the simulated ad network and passes them on with its region id.
#include "platform/assets/Registration.hpp"
#include "platform/ui/PointerHandlers.hpp"

namespace Orbel {

class MaxSdkWrapperDummy;

class MaxSdkWrapperDummyClickHandler : public mf::Component, public mf::PointerClickHandler {
    MF_COMPONENT(MaxSdkWrapperDummyClickHandler)
public:
    template <class V>
    void Fields(V& v) {
        v("id", id);
    }

    // The adapter clears its handlers' parent when it goes, so no tap reaches it afterwards.
    void Init(MaxSdkWrapperDummy* parent, int id) {
        this->parent = parent;
        this->id = id;
    }
    void OnPointerClick(const mf::PointerEventData& pointer) override;

    MaxSdkWrapperDummy* parent = nullptr;
    int id = 0;
};

}  // namespace Orbel
