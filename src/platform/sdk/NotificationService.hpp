#pragma once
// The device's local-notification service as the game uses it: channels, notifications scheduled
// for a local date and time (title, body, small icon, intent data), cancelling every scheduled
// notification of the app, and the intent data of the notification that opened the app. Times
// are the device's local wall-clock time, with no time zone, as the player reads them; Now() is
// the clock the service fires by.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mf {

using LocalTime = std::chrono::local_time<std::chrono::seconds>;

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;             // 4 is high
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = true;
    std::vector<int64_t> vibrationPattern;
    int lockScreenVisibility = 1;   // 0 is private

    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    std::string title;
    std::string body;
    LocalTime fireTime{};
    std::string smallIcon;
    std::string largeIcon;
    std::string intentData;

    bool operator==(const LocalNotification&) const = default;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;

    // Adds the channel, or replaces the one with its id.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification on a registered channel; the service's id for it.
    virtual int SendNotification(const LocalNotification& notification, const std::string& channelId) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    // The intent data of the notification through which the app was opened, or none.
    virtual std::optional<std::string> GetLastRespondedIntentData() const = 0;
    virtual LocalTime Now() const = 0;

    // The system clock as local wall-clock time.
    static LocalTime SystemLocalNow();
    // "2024-05-01T21:00:17", and back (none for text of another form).
    static std::string FormatTime(LocalTime time);
    static std::optional<LocalTime> ParseTime(const std::string& text);
};

}  // namespace mf
