/*
 * Keeps calls as strings in the order they were made, for Called to search; the latest key and
 * banner colour go into fields of their own.
 */
#include "platform/sdk/FakeAdMediationSdk.hpp"

namespace mf {

void FakeAdMediationSdk::SetSdkKey(const std::string& key) {
    sdkKey = key;
    calls.push_back("SetSdkKey");
}

void FakeAdMediationSdk::SetHasUserConsent(bool hasConsent) {
    calls.push_back(hasConsent ? "SetHasUserConsent true" : "SetHasUserConsent false");
}

void FakeAdMediationSdk::CreateBanner(const std::string& unitId, BannerPosition position) {
    calls.push_back("CreateBanner " + unitId + (position == BannerPosition::BottomCenter ? " BottomCenter" : " TopCenter"));
}

void FakeAdMediationSdk::SetBannerBackgroundColor(const std::string& unitId, Color color) {
    bannerColor = color;
    calls.push_back("SetBannerBackgroundColor " + unitId);
}

bool FakeAdMediationSdk::Called(const std::string& prefix) const {
    // A search limited to position 0 is a prefix test: "ShowBanner" finds "ShowBanner x", and an
    // empty prefix matches any recorded call.
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace mf
