// The keys asset "SecretConfig" as the boot reads it through the resources. The input is the
// asset's text.
#include <memory>

#include "FuzzSupport.hpp"
#include "ads/SecretConfig.hpp"
#include "persistence/JsonRecord.hpp"
#include "platform/assets/Resources.hpp"

using namespace mf::fuzz;
using Orbel::SecretConfig;

namespace {

struct World {
    World() {
        SilenceLog();
        // The real boot would read a keys file named here instead of the asset.
        unsetenv(SecretConfig::KEYS_FILE_VARIABLE);
        assetPath = ScratchPath(std::string("assets/") + SecretConfig::RESOURCE_PATH + ".json");
        resources = std::make_unique<mf::Resources>(ScratchPath("assets"));
    }
    std::string assetPath;
    std::unique_ptr<mf::Resources> resources;
};

World& TheWorld() {
    static World world;
    return world;
}

bool Same(const SecretConfig& a, const SecretConfig& b) {
    return a.maxSdkKey == b.maxSdkKey && a.maxInterstitialAdUnitIdAndroid == b.maxInterstitialAdUnitIdAndroid &&
           a.maxInterstitialAdUnitIdIos == b.maxInterstitialAdUnitIdIos &&
           a.maxRewardedAdUnitIdAndroid == b.maxRewardedAdUnitIdAndroid &&
           a.maxRewardedAdUnitIdIos == b.maxRewardedAdUnitIdIos &&
           a.maxBannerAdUnitIdAndroid == b.maxBannerAdUnitIdAndroid &&
           a.maxBannerAdUnitIdIos == b.maxBannerAdUnitIdIos && a.tenjinApiKey == b.tenjinApiKey;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    WriteScratchFile(w.assetPath, AsText(data, size));
    SecretConfig config = SecretConfig::Load(*w.resources);
    // Whatever was read is what a rewritten asset would give again.
    std::string text = Orbel::JsonRecord::ToJson(config);
    auto again = Orbel::JsonRecord::FromJson<SecretConfig>(text);
    if (!again) Violation("a keys record does not read back: " + again.error().ToString());
    if (!Same(config, *again)) Violation("a keys record reads back different: " + text);
    return 0;
}
