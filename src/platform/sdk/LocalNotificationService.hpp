#pragma once
// The notification service this build ships with: channels and scheduled notifications kept in
// one JSON file in the data folder (<data-dir>/notifications.json), so that they outlive the
// process as a device's would. Notifications whose time has come are taken as shown: they leave
// the file with a line in the log. The app counts as opened from a notification when it was
// started with that notification's intent data (--opened-from-notification ID).
//
// A file that cannot be read is kept aside as notifications.json.damaged and the service starts
// empty; a failed write is logged and the service keeps its state in memory.
#include <functional>
#include <string>

#include "platform/sdk/NotificationService.hpp"

namespace mf {

class LocalNotificationService : public NotificationService {
public:
    static constexpr const char* FILE_NAME = "notifications.json";
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";  // and a number: the last few are kept
    static constexpr int KEPT_DAMAGED_FILES = 5;

    using Clock = std::function<LocalTime()>;
    LocalNotificationService(std::string path, std::optional<std::string> openedFromIntent,
                             Clock clock = &NotificationService::SystemLocalNow);

    void RegisterChannel(const NotificationChannel& channel) override;
    int SendNotification(const LocalNotification& notification, const std::string& channelId) override;
    void CancelAllScheduledNotifications() override;
    std::optional<std::string> GetLastRespondedIntentData() const override { return openedFrom_; }
    LocalTime Now() const override { return clock_(); }

    struct Scheduled {
        int id;
        std::string channelId;
        LocalNotification notification;
    };
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    // Scheduled and not yet shown, in the order they were sent.
    const std::vector<Scheduled>& scheduled();
    const std::string& path() const { return path_; }

private:
    void Load();
    void Save() const;
    // Drops what is due, as shown; true when something went.
    bool ShowDue();

    std::string path_;
    std::optional<std::string> openedFrom_;
    Clock clock_;
    std::vector<NotificationChannel> channels_;
    std::vector<Scheduled> scheduled_;
    int nextId_ = 1;
};

}  // namespace mf
