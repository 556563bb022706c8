/*
 * Logs each instance request, then hands out one lazily made instance that appends to the same
 * log.
 */
#include "platform/sdk/FakeAttributionSdk.hpp"

namespace mf {

AttributionSdk::Instance* FakeAttributionSdk::GetInstance(const std::string& apiKey) {
    calls.push_back("GetInstance");
    if (!giveInstance || apiKey.empty()) return nullptr;
    if (!instance_) instance_ = std::make_unique<FakeInstance>(calls);
    return instance_.get();
}

}  // namespace mf
