/*
 * Shows the consent dialog and holds its caller until the player accepts. The buttons reach the
 * click handlers by their registered names; accepting just sets a flag, which CoShow polls once a
 * frame.
 */
#include "app/GdprDialog.hpp"

#include "app/PrivacyPolicySettings.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Image.hpp"

MF_REGISTER_COMPONENT(GdprDialog)

void GdprDialog::Methods(mf::MethodTable<GdprDialog>& m) {
    m.Add("OnClickGdprPrivacyPolicy", &GdprDialog::OnClickGdprPrivacyPolicy);
    m.Add("OnClickGdprAccept", &GdprDialog::OnClickGdprAccept);
}

void GdprDialog::Awake() {
    // The black screen starts out disabled, whatever the template says, and appears when
    // ShowBlackScreen is called.
    if (mf::Image* image = blackScreen.Get()) image->SetEnabled(false);
}

void GdprDialog::ShowBlackScreen() {
    if (mf::Image* image = blackScreen.Get()) image->SetEnabled(true);
}

mf::Routine GdprDialog::CoShow() {
    while (!accepted) co_await mf::NextFrame();
}

void GdprDialog::OnClickGdprPrivacyPolicy() {
    mf::Log::Info("OnClickGdprPrivacyPolicy");
    auto* resources = engine().FindModule<mf::Resources>();
    auto settings = resources ? resources->LoadSettings<PrivacyPolicySettings>(PRIVACY_SETTINGS) : nullptr;
    // A missing asset and an empty address are told apart from a malformed one below, so the log
    // shows which to mend. In both cases the dialog stays open and can still be accepted.
    if (!settings || settings->url.empty()) {
        mf::Log::Error(std::string("GdprDialog: no privacy-policy address in ") + PRIVACY_SETTINGS);
        return;
    }
    if (!settings->IsValid()) {
        // The address itself is not echoed: it may hold control characters meant for the log.
        mf::Log::Error(std::string("GdprDialog: the privacy-policy address in ") + PRIVACY_SETTINGS +
                       " is not a plain https address; nothing is opened");
        return;
    }
    application().OpenURL(settings->url);
}

void GdprDialog::OnClickGdprAccept() {
    mf::Log::Info("OnClickGdprAccept");
    // Nothing is hidden or destroyed here; that is left to whoever awaits CoShow.
    accepted = true;
}
