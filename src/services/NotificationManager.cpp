/*
 * Works out which evenings of the coming week have no notification yet and sends one to the
 * platform service for each. Init stores the save record, registers the channel and runs the first
 * pass; each return from the background runs another. A pass compares the day stored in the record
 * with a horizon seven days ahead, moves the stored day to that horizon and fills the gap between
 * them. Without a service, a pass ends before it touches the record.
 */
#include "services/NotificationManager.hpp"

#include <cstdlib>

#include "persistence/SaveData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/sdk/NotificationServiceHost.hpp"
#include "services/LocalizationManager.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(NotificationManager)

using namespace std::chrono;
using Localization::LocalizationManager;

NotificationManager::NotificationManager()
    : _baseDateTime(local_days{year{2019} / November / 7}),
      _messages{MessageData{"1", "notification_title_a", "notification_body_a"},
                MessageData{"2", "notification_title_b", "notification_body_b"},
                MessageData{"3", "notification_title_e", "notification_body_e"},
                MessageData{"4", "notification_title_f", "notification_body_f"},
                MessageData{"5", "notification_title_i", "notification_body_i"},
                MessageData{"6", "notification_title_j", "notification_body_j"},
                MessageData{"7", "notification_title_l", "notification_body_l"},
                MessageData{"8", "notification_title_m", "notification_body_m"},
                MessageData{"9", "notification_title_o", "notification_body_o"},
                MessageData{"10", "notification_title_v", "notification_body_v"},
                MessageData{"11", "notification_title_w", "notification_body_w"},
                MessageData{"12", "notification_title_x", "notification_body_x"}} {}

// A service given through SetService wins over the engine's. The result can be null and is looked
// up anew on each call, so callers check it every time.
mf::NotificationService* NotificationManager::Service() const {
    return service_ ? service_ : mf::NotificationServiceHost::Find(engine());
}

void NotificationManager::Init(SaveData& saveData) {
    _saveData = &saveData;
    if (auto* service = Service()) {
        mf::NotificationChannel channel;
        channel.id = CHANNEL_ID;
        channel.name = "Marrow Fen Channel";
        channel.description = "Generic notifications";
        channel.importance = 4;
        channel.canBypassDnd = false;
        channel.canShowBadge = false;
        channel.enableLights = false;
        channel.enableVibration = false;
        channel.vibrationPattern = {};
        channel.lockScreenVisibility = 0;
        service->RegisterChannel(channel);
    } else {
        mf::Log::Warning("NotificationManager: no notification service on this engine; nothing is scheduled");
    }
    // Has to be set before the pass below, which returns at once while it is false.
    _isInitialized = true;
    ScheduleNotifications();
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (!paused) ScheduleNotifications();
}

void NotificationManager::ScheduleNotifications() {
    // The game can come back from the background before Init has supplied the record.
    if (!_isInitialized || !_saveData) return;
    auto* service = Service();
    if (!service) return;
    const int32_t scheduledDays = _saveData->notificationDays;
    // A record with no scheduled days starts afresh: whatever is still pending is cancelled, so
    // the pass below does not double it.
    if (scheduledDays <= 0) CancelAllScheduledNotifications();

    const mf::LocalTime now = service->Now();
    const mf::LocalTime today = floor<days>(now);
    // Example in days from the base date: today is 100, so the horizon is 107. With 105 stored,
    // days 106 and 107 are added; with 107 stored, the pass ends here.
    const mf::LocalTime scheduledUntil = _baseDateTime + days{scheduledDays};
    const mf::LocalTime horizon = today + days{7};
    if (horizon <= scheduledUntil) return;  // the week ahead is covered (or the clock went back)

    _saveData->notificationDays = static_cast<int32_t>(floor<days>(horizon - _baseDateTime).count());
    _saveData->Save();

    // The cursor stands on the last covered day, as the loop steps before it sends. If coverage
    // ended before today, it starts at yesterday so that today is included: with today 100 and 90
    // stored, the loop visits 100 to 107.
    mf::LocalTime cursor = scheduledUntil < today ? today - days{1} : scheduledUntil;
    size_t index = GetIndexForDate(_messages, cursor);
    // Drawn once, so all notifications of one pass share the same second of the minute.
    const seconds fireOffset = hours{DEFAULT_HOUR} + minutes{DEFAULT_MINUTE} + seconds{random().Range(0, 60)};
    while (cursor < horizon) {
        cursor += days{1};
        index = (index + 1) % _messages.size();
        mf::LocalTime fireTime = cursor + fireOffset;
        // Today's time may already have passed; that evening is skipped, but the message index has
        // moved on all the same.
        if (fireTime >= now) ScheduleNotification(_messages[index], fireTime);
    }
}

size_t NotificationManager::GetIndexForDate(const std::array<MessageData, MESSAGE_COUNT>& messages, mf::LocalTime date) {
    // The absolute value keeps the index from going negative for a date before the base date.
    // Example: 105 days and a drawn 250 give 355 % 12 = 7, so the pass begins with the message at
    // index 8.
    long long n = std::llabs(static_cast<long long>(duration_cast<days>(date - _baseDateTime).count()));
    long long drawn = random().Range(0, 1000);
    return static_cast<size_t>((drawn + n) % static_cast<long long>(messages.size()));
}

void NotificationManager::ScheduleNotification(const MessageData& data, mf::LocalTime time) {
    auto* service = Service();
    if (!service) return;
    mf::LocalNotification notification;
    // The texts are resolved here, so a notification already sent keeps its wording when the
    // language changes later.
    notification.title = LocalizationManager::GetText(data.title());
    notification.body = LocalizationManager::GetText(data.body());
    notification.fireTime = time;
    notification.smallIcon = ICON_NAME;
    notification.intentData = data.id();
    service->SendNotification(notification, CHANNEL_ID);
}

void NotificationManager::CancelAllScheduledNotifications() {
    if (auto* service = Service()) service->CancelAllScheduledNotifications();
}

std::optional<std::string> NotificationManager::GetRespondedNotificationId() const {
    auto* service = Service();
    return service ? service->GetLastRespondedIntentData() : std::nullopt;
}

}  // namespace Orbel
