/*
 * Keeps notification channels and scheduled notifications in a JSON file and logs each
 * notification as shown once its time has come. There is no timer: due entries are noticed when
 * the service is built and on later calls that look at or change the lists. Each change rewrites
 * the whole file from memory. A file that cannot be read is put aside and the service starts with
 * empty lists.
 */
#include "platform/sdk/LocalNotificationService.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/core/PrintableText.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {
namespace {

using Json = nlohmann::ordered_json;

// The keys must match those ChannelFromJson reads, or a setting falls back to its default at the
// next start.
Json ChannelToJson(const NotificationChannel& c) {
    return Json{{"id", c.id},
                {"name", c.name},
                {"description", c.description},
                {"importance", c.importance},
                {"canBypassDnd", c.canBypassDnd},
                {"canShowBadge", c.canShowBadge},
                {"enableLights", c.enableLights},
                {"enableVibration", c.enableVibration},
                {"vibrationPattern", c.vibrationPattern},
                {"lockScreenVisibility", c.lockScreenVisibility}};
}

// Only the id is required: at() throws without it, and Load then rejects the whole file. Other
// missing keys take the defaults given here, while a value of the wrong type throws as well.
NotificationChannel ChannelFromJson(const Json& j) {
    NotificationChannel c;
    c.id = j.at("id").get<std::string>();
    c.name = j.value("name", "");
    c.description = j.value("description", "");
    c.importance = j.value("importance", 3);
    c.canBypassDnd = j.value("canBypassDnd", false);
    c.canShowBadge = j.value("canShowBadge", true);
    c.enableLights = j.value("enableLights", false);
    c.enableVibration = j.value("enableVibration", true);
    c.vibrationPattern = j.value("vibrationPattern", std::vector<int64_t>{});
    c.lockScreenVisibility = j.value("lockScreenVisibility", 1);
    return c;
}

}  // namespace

LocalNotificationService::LocalNotificationService(std::string path, std::optional<std::string> openedFromIntent,
                                                   Clock clock)
    : path_(std::move(path)), openedFrom_(std::move(openedFromIntent)), clock_(std::move(clock)) {
    // Load comes first, so that ShowDue also finds notifications that came due while the game was
    // not running. After a failed load the list is empty, ShowDue returns false and nothing is
    // written here.
    Load();
    if (openedFrom_)
        Log::Info("notifications: opened from a notification with intent data " + PrintableText::Escape(*openedFrom_));
    if (ShowDue()) Save();
}

void LocalNotificationService::Load() {
    if (!FileSystem::Exists(path_)) return;
    auto bytes = FileSystem::ReadAllBytes(path_);
    std::string why;
    if (!bytes) {
        why = bytes.error().ToString();
    } else {
        try {
            Json doc = Json::parse(*bytes);
            // Filled on the side and moved into the members only after everything has been read,
            // so an error halfway through leaves no partial lists behind.
            std::vector<NotificationChannel> channels;
            std::vector<Scheduled> scheduled;
            for (const auto& c : doc.at("channels")) channels.push_back(ChannelFromJson(c));
            for (const auto& s : doc.at("scheduled")) {
                LocalNotification n;
                n.title = s.value("title", "");
                n.body = s.value("body", "");
                auto fire = ParseTime(s.at("fireTime").get<std::string>());
                // One bad date rejects the whole file, not just this entry; the catch below picks
                // up the text as the reason.
                if (!fire) throw std::runtime_error("fireTime '" + s.at("fireTime").get<std::string>() + "' is not a date and time");
                n.fireTime = *fire;
                n.smallIcon = s.value("smallIcon", "");
                n.largeIcon = s.value("largeIcon", "");
                n.intentData = s.value("intentData", "");
                scheduled.push_back({s.at("id").get<int>(), s.value("channel", ""), std::move(n)});
            }
            int nextId = doc.value("nextId", 1);
            // Guards against a missing or too small counter: with ids 4 and 7 in the file and no
            // nextId, the next id is 8.
            for (const auto& s : scheduled) nextId = std::max(nextId, s.id + 1);
            channels_ = std::move(channels);
            scheduled_ = std::move(scheduled);
            nextId_ = nextId;
            return;
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    // The reason may quote bytes of the file (the parser's "last read" text, a bad date).
    why = PrintableText::Escape(why);
    // Done before any later Save writes to the same path, so that the unreadable content can still
    // be looked at.
    Result<std::string> kept = FileSystem::KeepAside(path_, DAMAGED_SUFFIX, KEPT_DAMAGED_FILES);
    if (!kept)
        Log::Error("notifications: cannot read " + path_ + " (" + why + "); could not keep it aside: " +
                   kept.error().ToString());
    else
        Log::Error("notifications: cannot read " + path_ + " (" + why + "); kept as " + *kept + ", starting empty");
}

// Writes the complete state each time, including nextId, so ids stay unused after a restart. A
// failed write is only logged; the lists in memory stand and the next Save tries again.
void LocalNotificationService::Save() const {
    Json doc;
    doc["channels"] = Json::array();
    for (const auto& c : channels_) doc["channels"].push_back(ChannelToJson(c));
    doc["nextId"] = nextId_;
    doc["scheduled"] = Json::array();
    for (const auto& s : scheduled_) {
        doc["scheduled"].push_back(Json{{"id", s.id},
                                        {"channel", s.channelId},
                                        {"title", s.notification.title},
                                        {"body", s.notification.body},
                                        {"fireTime", FormatTime(s.notification.fireTime)},
                                        {"smallIcon", s.notification.smallIcon},
                                        {"largeIcon", s.notification.largeIcon},
                                        {"intentData", s.notification.intentData}});
    }
    if (auto failure = FileSystem::WriteAllBytesAtomic(path_, doc.dump(2) + "\n"))
        Log::Error("notifications: cannot write " + path_ + ": " + failure->ToString());
}

// Logs and removes the notifications whose time has come and returns whether there were any. It
// does not save, so the caller has to when the result is true.
bool LocalNotificationService::ShowDue() {
    LocalTime now = clock_();
    // Moves later entries to the front and due ones to the back, both in their stored order. At
    // 12:00, fire times 11:59, 13:00 and 12:00 become 13:00, then 11:59 and 12:00 as due: a time
    // equal to now counts as due.
    auto due = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                     [now](const Scheduled& s) { return s.notification.fireTime > now; });
    if (due == scheduled_.end()) return false;
    for (auto it = due; it != scheduled_.end(); ++it)
        Log::Info("notifications: shown " + FormatTime(it->notification.fireTime) + " #" + std::to_string(it->id) +
                  " \"" + PrintableText::Escape(it->notification.title) + "\"");
    scheduled_.erase(due, scheduled_.end());
    return true;
}

// Not a plain getter: it clears out due entries first and writes the file if that changed the
// list. The reference is to the live list, so later calls on the service can change what it shows.
const std::vector<LocalNotificationService::Scheduled>& LocalNotificationService::scheduled() {
    if (ShowDue()) Save();
    return scheduled_;
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // The result can be ignored, because the Save at the end writes the shortened list in either
    // case.
    ShowDue();
    // The id identifies a channel: registering it again replaces all its settings in place instead
    // of adding a second one.
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels_.end())
        *it = channel;
    else
        channels_.push_back(channel);
    Save();
}

// Stores the notification and returns its id. One whose time has already passed is still added,
// and is logged as shown by the next call that runs ShowDue.
int LocalNotificationService::SendNotification(const LocalNotification& notification, const std::string& channelId) {
    ShowDue();
    if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; }))
        Log::Warning("notifications: channel '" + PrintableText::Escape(channelId) +
                     "' is not registered; the notification is kept anyway");
    // Counts up and is never set back, not even by cancelling, so an id is not given out twice.
    int id = nextId_++;
    scheduled_.push_back({id, channelId, notification});
    Save();
    return id;
}

void LocalNotificationService::CancelAllScheduledNotifications() {
    // Run before clearing, so that notifications already due are logged as shown and not counted
    // among the cancelled. Channels and the id counter are kept.
    ShowDue();
    scheduled_.clear();
    Save();
}

}  // namespace mf
