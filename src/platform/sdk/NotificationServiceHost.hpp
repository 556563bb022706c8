#pragma once
// The notification service of this run on the engine (see SdkHolder.hpp).
#include "platform/sdk/NotificationService.hpp"
#include "platform/sdk/SdkHolder.hpp"

namespace mf {

class NotificationServiceHost final : public SdkHolder<NotificationServiceHost, NotificationService> {
public:
    using SdkHolder::SdkHolder;
    NotificationService* service() const { return sdk(); }
};

}  // namespace mf
