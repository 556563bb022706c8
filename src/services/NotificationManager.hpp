#pragma once
// Keeps one local notification per evening scheduled for the coming week, so that a player who
// has not opened the game is reminded at about 21:00 each day. Messages come from a fixed table
// of twelve, used in a rotating order, in the language of the moment they are scheduled. How far
// ahead notifications are scheduled is kept in the save record (notificationDays, whole days
// from 7 November 2019), so each pass adds only the missing days. Inactive until Init is given
// the loaded save record; then it schedules again every time the game comes back from the
// background.
#include <array>
#include <optional>
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/sdk/NotificationService.hpp"
#include "services/MessageData.hpp"

namespace Orbel {

class SaveData;

class NotificationManager : public mf::Component {
    MF_COMPONENT(NotificationManager)
public:
    static constexpr const char* CHANNEL_ID = "default";
    static constexpr const char* ICON_NAME = "mf_notification_icon_small";
    static constexpr int DEFAULT_HOUR = 21;
    static constexpr int DEFAULT_MINUTE = 0;
    static constexpr size_t MESSAGE_COUNT = 12;

    NotificationManager();

    // Stores the record, registers the channel and runs a scheduling pass.
    void Init(SaveData& saveData);
    // One scheduling pass; nothing before Init.
    void ScheduleNotifications();
    // A starting index for a pass that begins after `date`: the days since the base date plus a
    // random number, modulo the number of messages.
    size_t GetIndexForDate(const std::array<MessageData, MESSAGE_COUNT>& messages, mf::LocalTime date);
    void ScheduleNotification(const MessageData& data, mf::LocalTime time);
    void CancelAllScheduledNotifications();
    // The message id of the notification that opened the app, or none.
    std::optional<std::string> GetRespondedNotificationId() const;
    const std::array<MessageData, MESSAGE_COUNT>& GetMessagesForScheduling() const { return _messages; }
    bool notificationEnabled() const { return true; }
    // Nothing to ask on this platform.
    void RequestAuthorization() {}
    bool isInitialized() const { return _isInitialized; }

    // The service to use instead of the engine's (tests).
    void SetService(mf::NotificationService* service) { service_ = service; }

    void OnApplicationPause(bool paused) override;

private:
    mf::NotificationService* Service() const;

    mf::LocalTime _baseDateTime;
    bool _isInitialized = false;
    SaveData* _saveData = nullptr;
    std::array<MessageData, MESSAGE_COUNT> _messages;
    mf::NotificationService* service_ = nullptr;
};

}  // namespace Orbel
