#pragma once
// A notification service for tests: records channels, sent notifications and cancels, with a
// clock and an opening intent that the test sets.
#include "platform/sdk/NotificationService.hpp"

namespace mf {

class FakeNotificationService : public NotificationService {
public:
    struct Sent {
        LocalNotification notification;
        std::string channelId;
    };

    void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    int SendNotification(const LocalNotification& notification, const std::string& channelId) override {
        sent.push_back({notification, channelId});
        return static_cast<int>(sent.size());
    }
    void CancelAllScheduledNotifications() override {
        ++cancelCount;
        sent.clear();
    }
    std::optional<std::string> GetLastRespondedIntentData() const override { return respondedIntent; }
    LocalTime Now() const override { return now; }

    std::vector<NotificationChannel> channels;
    std::vector<Sent> sent;  // since the last cancel
    int cancelCount = 0;
    std::optional<std::string> respondedIntent;
    LocalTime now{};
};

}  // namespace mf
