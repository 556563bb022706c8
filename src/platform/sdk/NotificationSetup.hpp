#pragma once
// The local notification service in the data folder, and the flag that starts the game as if
// the player had tapped a notification:
//   --opened-from-notification ID   the intent data (message id) of the tapped notification
#include "platform/sdk/NotificationServiceHost.hpp"

namespace mf {

class Engine;
struct HostOptions;

class NotificationSetup {
public:
    static NotificationServiceHost& AddLocalNotifications(Engine& engine, const HostOptions& options);
};

}  // namespace mf
