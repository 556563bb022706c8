/*
 * Exercises a notification service that keeps its channels and scheduled notifications in one JSON
 * file. The fixture gives it a clock that tests set by hand, and reopening the same file with a
 * new service stands for a new start of the app. Damaged files, expired notifications and control
 * characters are judged by the log, the file and the copies set aside. The last tests cover the
 * time format and the way from a command-line flag to the intent the app was opened with.
 */
#include "platform/sdk/LocalNotificationService.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/sdk/NotificationServiceHost.hpp"
#include "platform/sdk/NotificationSetup.hpp"
#include "support/TempDir.hpp"

namespace mf {
namespace {

using namespace std::chrono;

// A local day has no time zone, so DAY + hours{21} means 21:00 on the first of May on whatever
// machine runs the tests.
const local_days DAY{year{2024} / May / 1};

class LocalNotificationServiceTest : public ::testing::Test {
protected:
    std::string File() const { return (dir / LocalNotificationService::FILE_NAME).string(); }
    // Each call loads the file anew. The clock reads the fixture's now each time it is asked, so a
    // test can move time under a service that is already open.
    std::unique_ptr<LocalNotificationService> Open(std::optional<std::string> opened = std::nullopt) {
        return std::make_unique<LocalNotificationService>(File(), std::move(opened), [this] { return now; });
    }
    static LocalNotification Note(const std::string& title, LocalTime at, const std::string& intent) {
        return LocalNotification{title, "body of " + title, at, "mf_notification_icon_small", "", intent};
    }

    test::TempDir dir;
    LocalTime now = DAY + hours{10};
};

TEST_F(LocalNotificationServiceTest, ChannelsAndNotificationsOutliveTheProcess) {
    {
        // The block ends the first service before the second one loads the file, so everything
        // checked afterwards came from disk.
        auto service = Open();
        NotificationChannel channel{"default", "Marrow Fen Channel", "Generic notifications", 4, false, false,
                                    false, false, {}, 0};
        service->RegisterChannel(channel);
        channel.name = "renamed";
        service->RegisterChannel(channel);  // same id: replaced
        EXPECT_EQ(service->SendNotification(Note("a", DAY + hours{21}, "3"), "default"), 1);
        EXPECT_EQ(service->SendNotification(Note("b", DAY + days{1} + hours{21}, "4"), "default"), 2);
    }
    auto service = Open();
    ASSERT_EQ(service->channels().size(), 1u);
    EXPECT_EQ(service->channels()[0].name, "renamed");
    EXPECT_EQ(service->channels()[0].importance, 4);
    ASSERT_EQ(service->scheduled().size(), 2u);
    EXPECT_EQ(service->scheduled()[1].notification, Note("b", DAY + days{1} + hours{21}, "4"));
    EXPECT_EQ(service->scheduled()[1].channelId, "default");
    // Ids 1 and 2 were given out by the earlier service. A count starting over would return 1 and
    // clash with a notification still scheduled.
    EXPECT_EQ(service->SendNotification(Note("c", DAY + hours{22}, "5"), "default"), 3);  // ids go on
    EXPECT_NE(test::ReadFile(File()).find("\"fireTime\": \"2024-05-01T21:00:00\""), std::string::npos);
}

TEST_F(LocalNotificationServiceTest, CancelAllEmptiesTheFile) {
    auto service = Open();
    service->SendNotification(Note("a", DAY + hours{21}, "3"), "default");
    service->CancelAllScheduledNotifications();
    // The first service is still alive here, so the cancel must have reached the file at once and
    // not on destruction.
    EXPECT_TRUE(Open()->scheduled().empty());
}

TEST_F(LocalNotificationServiceTest, NotificationsWhoseTimeCameAreShownAndLeave) {
    auto service = Open();
    service->SendNotification(Note("tonight", DAY + hours{21}, "3"), "default");
    service->SendNotification(Note("tomorrow", DAY + days{1} + hours{21}, "4"), "default");
    // At 23:00 the 21:00 notification of today is due and tomorrow's is not. No timer runs in this
    // test: asking for scheduled() is what shows the due one and removes it.
    now = DAY + hours{23};
    LogCapture log;
    ASSERT_EQ(service->scheduled().size(), 1u);
    EXPECT_EQ(service->scheduled()[0].notification.title, "tomorrow");
    EXPECT_TRUE(log.ContainsSubstring("shown 2024-05-01T21:00:00 #1 \"tonight\""));
    EXPECT_EQ(Open()->scheduled().size(), 1u);
}

TEST_F(LocalNotificationServiceTest, ADamagedFileIsKeptAsideAndTheServiceStartsEmpty) {
    test::WriteFile(File(), "{ \"channels\": [ ");
    LogCapture log;
    auto service = Open();
    EXPECT_TRUE(service->scheduled().empty());
    // Copies are numbered from .1, next to the original file.
    EXPECT_TRUE(std::filesystem::exists(File() + LocalNotificationService::DAMAGED_SUFFIX + ".1"));
    EXPECT_TRUE(log.ContainsSubstring("kept as"));
    // This text is valid JSON, but its date cannot be read, which counts as damage as well.
    test::WriteFile(File(), R"({"channels": [], "scheduled": [ {"id": 1, "fireTime": "tomorrow"} ]})");
    Open();
    EXPECT_TRUE(log.ContainsSubstring("fireTime 'tomorrow' is not a date and time"));
    // The second damaged file must not overwrite the copy of the first.
    EXPECT_EQ(test::ReadFile(File() + LocalNotificationService::DAMAGED_SUFFIX + ".1"), "{ \"channels\": [ ");
}

TEST_F(LocalNotificationServiceTest, BytesOfTheFileReachTheLogWithTheirControlsEscaped) {
    LogCapture log;
    // Raw bytes in a text that does not parse, a bad date, and the title of a shown notification.
    test::WriteFile(File(), "{ \"channels\": \x1b[2J");
    Open();
    test::WriteFile(File(), R"({"channels": [], "scheduled": [ {"id": 1, "fireTime": "\u001b]0;x\u0007"} ]})");
    Open();
    // 09:00 is before the fixture's 10:00, so the notification is shown as soon as the file is
    // opened, and its title goes to the log.
    test::WriteFile(File(), R"({"channels": [], "scheduled": [ {"id": 1, "channel": "c", "title": "a\u001b[31mb",)"
                            R"( "fireTime": "2024-05-01T09:00:00"} ]})");
    Open();
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_TRUE(log.ContainsSubstring("\\u001b]0;x\\u0007"));
    EXPECT_TRUE(log.ContainsSubstring("\"a\\u001b[31mb\""));
    // Codes below 0x20 are the ASCII control characters. Taking the bytes as unsigned keeps UTF-8
    // bytes above 0x7F from turning negative and being counted.
    for (const auto& line : log.Lines())
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](unsigned char c) { return c < 0x20; }), 0) << line;
}

TEST_F(LocalNotificationServiceTest, TheOpeningIntentIsWhatTheAppWasStartedWith) {
    EXPECT_EQ(Open()->GetLastRespondedIntentData(), std::nullopt);
    EXPECT_EQ(Open("7")->GetLastRespondedIntentData(), "7");
}

TEST(NotificationTime, FormatsAndParsesLocalTimes) {
    LocalTime t = DAY + hours{21} + seconds{37};
    EXPECT_EQ(NotificationService::FormatTime(t), "2024-05-01T21:00:37");
    EXPECT_EQ(NotificationService::ParseTime("2024-05-01T21:00:37"), t);
    // Parsing is strict: a space in place of the T, a day that February does not have, hour 24 and
    // a trailing zone letter all give nullopt.
    for (const char* bad : {"", "2024-05-01 21:00:37", "2024-02-30T21:00:00", "2024-05-01T24:00:00", "2024-05-01T21:00:37Z"})
        EXPECT_EQ(NotificationService::ParseTime(bad), std::nullopt) << bad;
}

TEST(OpenedFromNotificationFlag, TheServiceAnswersWithTheTappedNotification) {
    test::TempDir data;
    auto options = CommandLine::Parse({"--headless", "--data-dir", data.str(), "--opened-from-notification", "7"});
    ASSERT_TRUE(options) << options.error().message;
    Engine engine(1);
    HostSetup::AddStorage(engine, *options);
    NotificationSetup::AddLocalNotifications(engine, *options);
    // A cast of null stays null, so the assertion below still catches a service that was not
    // added.
    auto* service = static_cast<LocalNotificationService*>(NotificationServiceHost::Find(engine));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetLastRespondedIntentData(), "7");
    // Shows that the folder given with --data-dir is where the service keeps its file.
    EXPECT_EQ(service->path(), (data / LocalNotificationService::FILE_NAME).string());

    auto bad = CommandLine::Parse({"--opened-from-notification", ""});
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().message.find("needs the notification's intent data"), std::string::npos);
}

}  // namespace
}  // namespace mf
