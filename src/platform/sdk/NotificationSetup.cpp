/*
 * Registers the command-line flag for the tapped notification while static objects are
 * initialized, then builds the notification service from the parsed options and puts it on the
 * engine. The flag's check returns an empty string to accept a value and a message to refuse it.
 */
#include "platform/sdk/NotificationSetup.hpp"

#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/LocalNotificationService.hpp"
#include "platform/sdk/NotificationServiceHost.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

namespace mf {
namespace {

constexpr const char* FLAG = "--opened-from-notification";

const bool flag = HostExtensions::AddFlag(
    {FLAG, "ID", "start as if opened by tapping the notification whose intent data (message id) is ID",
     [](const std::string& v) {
         if (v.empty()) return std::string(FLAG) + " needs the notification's intent data, such as 7";
         if (v.size() > 64) return std::string(FLAG) + " takes at most 64 characters";
         // Reading the bytes as unsigned keeps UTF-8 text acceptable, since its bytes from 0x80 up
         // would be negative in a signed char.
         for (unsigned char c : v)
             if (c < 0x20 || c == 0x7F) return std::string(FLAG) + " takes printable characters only";
         return std::string();
     }});

}  // namespace

NotificationServiceHost& NotificationSetup::AddLocalNotifications(Engine& engine, const HostOptions& options) {
    // Storage has to be on the engine before this call for its path to be used; otherwise the file
    // goes directly under the persistent data path.
    auto* storage = engine.FindModule<Storage>();
    std::string path = storage ? storage->MakeFullPath(LocalNotificationService::FILE_NAME)
                               : FileSystem::Combine(engine.application().persistentDataPath,
                                                     LocalNotificationService::FILE_NAME);
    return engine.AddModule<NotificationServiceHost>(
        std::make_unique<LocalNotificationService>(path, options.Value(FLAG)));
}

}  // namespace mf
