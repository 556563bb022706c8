#pragma once
// Carries the notification service of this run on the engine, so that the game finds it through
// the engine instead of a global.
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/sdk/NotificationService.hpp"

namespace mf {

class NotificationServiceHost : public EngineModule {
public:
    explicit NotificationServiceHost(std::unique_ptr<NotificationService> service) : service_(std::move(service)) {}
    NotificationService* service() const { return service_.get(); }

    // The engine's notification service, or null when none was put on it.
    static NotificationService* Find(const Engine& engine) {
        auto* host = engine.FindModule<NotificationServiceHost>();
        return host ? host->service() : nullptr;
    }

private:
    std::unique_ptr<NotificationService> service_;
};

}  // namespace mf
