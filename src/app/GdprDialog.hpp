#pragma once
// The first-run consent dialog ("Prefabs/GdprDialog") over a black screen: a privacy-policy
// button that opens the maker's page in the browser, and an accept button. There is no way to
// decline; the boot waits in CoShow until the player accepts.
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

namespace mf {
class Image;
}

class GdprDialog : public mf::Component {
    MF_COMPONENT(GdprDialog)
public:
    // The settings asset that holds the privacy-policy address.
    static constexpr const char* PRIVACY_SETTINGS = "Settings/PrivacyPolicy";

    mf::Ref<mf::Image> blackScreen;
    bool accepted = false;

    template <class V>
    void Fields(V& v) {
        v("blackScreen", blackScreen);
    }
    static void Methods(mf::MethodTable<GdprDialog>& m);

    void Awake() override;
    void ShowBlackScreen();
    // Ends in the frame in which `accepted` turns true (at once when it already is).
    mf::Routine CoShow();
    void OnClickGdprPrivacyPolicy();
    void OnClickGdprAccept();
};
