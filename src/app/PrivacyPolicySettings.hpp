#pragma once
// The maker's privacy-policy page, opened by the consent dialog (assets/Settings/PrivacyPolicy).
#include <string>

#include "platform/assets/Resources.hpp"

class PrivacyPolicySettings : public mf::SettingsAsset {
public:
    std::string url;

    template <class V>
    void Fields(V& v) {
        v("url", url);
    }
};
