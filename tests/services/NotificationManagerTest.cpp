/*
 * Tests the daily reminders: which days get a notification, which message each one carries and
 * what is saved about it. A fake service supplies the clock and records what is sent, so a test
 * sets the time, calls Init or resumes the game, and compares the sent dates and ids. The save
 * record keeps the last scheduled day as a count of days, and a resume schedules just the days
 * beyond it, up to a week ahead. Init has to come first, because the manager schedules nothing
 * without a record. The closing tests follow a command-line flag through host setup and the built
 * game.
 */
#include "services/NotificationManager.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <filesystem>

#include "persistence/SaveData.hpp"
#include "platform/sdk/FakeNotificationService.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/sdk/LocalNotificationService.hpp"
#include "platform/sdk/NotificationServiceHost.hpp"
#include "app/EngineModules.hpp"
#include "platform/storage/Storage.hpp"
#include "services/LocalizationManager.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

using namespace std::chrono;
using Localization::LocalizationManager;

// Day zero of the saved count. DAY, the tests' usual today, is day 1637 from here, so a first pass
// that schedules a week ahead saves 1644.
const local_days BASE{year{2019} / November / 7};
const local_days DAY{year{2024} / May / 1};

mf::LocalTime At(local_days day, int hour, int minute = 0) { return day + hours{hour} + minutes{minute}; }
int32_t DayCount(local_days day) { return static_cast<int32_t>((day - BASE).count()); }

class NotificationManagerTest : public mf::test::EngineFixture {
protected:
    NotificationManagerTest() {
        LocalizationManager::Reset();
        // Titles and bodies are looked up during scheduling, so the tables have to be loaded
        // before a test calls Init.
        LocalizationManager::InitFromBuild(engine);  // the shipped English tables
        storage = &engine.AddModule<mf::Storage>(engine.mainThread(), dir.str());
        record = SaveData::Load(*storage);
        manager = scene().CreateObject("Notifications")->AddComponent<NotificationManager>();
        // The manager keeps pointing at the fixture's fake, whose clock and sent list the tests
        // use directly.
        manager->SetService(&service);
    }
    ~NotificationManagerTest() override { LocalizationManager::Reset(); }

    // Message ids of what was sent, in order.
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        // The intent data carries the message id as a decimal string, which is why other helpers
        // can turn it into a number.
        for (const auto& s : service.sent) ids.push_back(s.notification.intentData);
        return ids;
    }
    std::vector<local_days> Dates() const {
        std::vector<local_days> dates;
        for (const auto& s : service.sent) dates.push_back(floor<days>(s.notification.fireTime));
        return dates;
    }
    std::vector<local_days> Days(local_days first, int count) const {
        std::vector<local_days> out;
        for (int i = 0; i < count; ++i) out.push_back(first + days{i});
        return out;
    }
    void ExpectConsecutiveMessages() const {
        auto ids = Ids();
        // Ids run from 1 to 12 in a circle: 5 % 12 + 1 is 6, and 12 % 12 + 1 is 1.
        for (size_t i = 1; i < ids.size(); ++i)
            EXPECT_EQ(std::stoi(ids[i]), std::stoi(ids[i - 1]) % 12 + 1) << ids[i - 1] << " then " << ids[i];
    }
    // Loads the record afresh, so the count comes from storage and not from the copy held in
    // memory.
    int32_t SavedDays() { return SaveData::Load(*storage).notificationDays; }

    mf::test::TempDir dir;
    mf::Storage* storage = nullptr;
    SaveData record;
    mf::FakeNotificationService service;
    NotificationManager* manager = nullptr;
};

TEST_F(NotificationManagerTest, InitRegistersTheChannel) {
    service.now = At(DAY, 10);
    manager->Init(record);
    ASSERT_EQ(service.channels.size(), 1u);
    const auto& c = service.channels[0];
    EXPECT_EQ(c.id, "default");
    EXPECT_EQ(c.name, "Marrow Fen Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, 4);
    EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
    EXPECT_TRUE(c.vibrationPattern.empty());
    EXPECT_EQ(c.lockScreenVisibility, 0);
}

TEST_F(NotificationManagerTest, ANewRecordAtTenSchedulesTodayAndTheNextSevenDays) {
    service.now = At(DAY, 10);
    manager->Init(record);
    EXPECT_EQ(service.cancelCount, 1);
    EXPECT_EQ(Dates(), Days(DAY, 8));
    // Reminders fire between 21:00:00 and 21:00:59. The seconds may vary between passes, but the
    // loop below wants the same offset on all eight days.
    seconds offset = service.sent[0].notification.fireTime - DAY;
    EXPECT_GE(offset, hours{21});
    EXPECT_LT(offset, hours{21} + seconds{60});
    for (const auto& s : service.sent) {
        EXPECT_EQ(s.notification.fireTime - floor<days>(s.notification.fireTime), offset);  // one offset per pass
        EXPECT_EQ(s.channelId, "default");
        EXPECT_EQ(s.notification.smallIcon, "mf_notification_icon_small");
    }
    ExpectConsecutiveMessages();
    EXPECT_EQ(record.notificationDays, DayCount(DAY + days{7}));
    EXPECT_EQ(SavedDays(), DayCount(DAY + days{7}));
}

TEST_F(NotificationManagerTest, AtTwentyTwoTodayIsSkippedButItsMessageIsUsedUp) {
    // Seeding the generator alike before both passes makes them start at the same message, so
    // their ids can be compared one by one.
    engine.random().SetSeed(99);
    service.now = At(DAY, 10);
    manager->Init(record);
    auto morningIds = Ids();

    mf::test::TempDir other;
    // A second storage in its own folder gives a record with nothing scheduled. The first one
    // already reaches seven days ahead and would leave nothing to do.
    auto& otherStorage = engine.AddModule<mf::Storage>(engine.mainThread(), other.str());  // a second device
    SaveData fresh = SaveData::Load(otherStorage);
    mf::FakeNotificationService evening;
    evening.now = At(DAY, 22);
    manager->SetService(&evening);
    engine.random().SetSeed(99);
    manager->Init(fresh);
    // Copies the results into the fixture's fake, because Dates and Ids read from there.
    service = evening;
    EXPECT_EQ(Dates(), Days(DAY + days{1}, 7));
    // At 22:00 today's 21:00 slot has passed. The evening ids equal the morning's without the
    // first, so tomorrow gets the same message either way.
    EXPECT_EQ(Ids(), std::vector<std::string>(morningIds.begin() + 1, morningIds.end()));
    EXPECT_EQ(fresh.notificationDays, DayCount(DAY + days{7}));
}

TEST_F(NotificationManagerTest, ResumingOnTheSameDaySchedulesNothingAndDoesNotSave) {
    service.now = At(DAY, 10);
    manager->Init(record);
    // With the file deleted, any save during the resume would bring it back and be noticed.
    std::filesystem::remove(record.path());
    service.sent.clear();
    service.now = At(DAY, 18);
    manager->OnApplicationPause(false);
    EXPECT_TRUE(service.sent.empty());
    EXPECT_FALSE(std::filesystem::exists(record.path()));
}

TEST_F(NotificationManagerTest, ResumingThreeDaysLaterAddsTheThreeMissingDays) {
    service.now = At(DAY, 10);
    manager->Init(record);
    auto firstIds = Ids();
    service.sent.clear();
    // The first pass reached DAY + 7. Seven days from DAY + 3 is DAY + 10, so days 8, 9 and 10 are
    // missing.
    service.now = At(DAY + days{3}, 9, 30);
    manager->OnApplicationPause(false);
    EXPECT_EQ(service.cancelCount, 1);  // only the first pass cancelled
    EXPECT_EQ(Dates(), Days(DAY + days{8}, 3));
    ExpectConsecutiveMessages();
    EXPECT_EQ(SavedDays(), DayCount(DAY + days{10}));
}

TEST_F(NotificationManagerTest, ResumingAfterThirtyDaysSchedulesAFreshWeekWithoutCancelling) {
    service.now = At(DAY, 10);
    manager->Init(record);
    service.sent.clear();
    // The saved day, DAY + 7, is long past. Scheduling starts again from today and covers days 30
    // to 37, with none for the days missed in between.
    service.now = At(DAY + days{30}, 12);
    manager->OnApplicationPause(false);
    EXPECT_EQ(service.cancelCount, 1);
    EXPECT_EQ(Dates(), Days(DAY + days{30}, 8));
    EXPECT_EQ(record.notificationDays, DayCount(DAY + days{37}));
}

TEST_F(NotificationManagerTest, ConsecutiveDatesCarryConsecutiveMessagesWrappingFromTwelveToOne) {
    // Each pass starts at a random message; within a pass the messages follow each other. Passes
    // a month apart schedule eight days each, until one of them goes past "12".
    bool wrapped = false;
    // A pass starting at message 6 to 12 has "12" followed by another message; one starting at 1
    // to 5 has not. Hence up to ten tries, ending at the first wrap.
    for (int pass = 0; pass < 10 && !wrapped; ++pass) {
        service.sent.clear();
        // Thirty days is more than the week already scheduled, so each pass is a full one of
        // eight.
        service.now = At(DAY + days{30 * pass}, 10);
        if (pass == 0)
            manager->Init(record);
        else
            manager->OnApplicationPause(false);
        ASSERT_EQ(service.sent.size(), 8u);
        ExpectConsecutiveMessages();
        auto ids = Ids();
        for (size_t i = 0; i + 1 < ids.size(); ++i) {
            if (ids[i] == "12") {
                EXPECT_EQ(ids[i + 1], "1");
                wrapped = true;
            }
        }
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(NotificationManagerTest, TitlesAndBodiesAreTheLocalisedTextsOfTheMessage) {
    service.now = At(DAY, 10);
    manager->Init(record);
    const auto& messages = manager->GetMessagesForScheduling();
    for (const auto& s : service.sent) {
        // Ids count from 1 and the list from 0, so id "7" is at index 6.
        const auto& m = messages[std::stoi(s.notification.intentData) - 1];
        EXPECT_EQ(m.id(), s.notification.intentData);
        EXPECT_EQ(s.notification.title, LocalizationManager::GetText(m.title()));
        EXPECT_EQ(s.notification.body, LocalizationManager::GetText(m.body()));
        EXPECT_FALSE(s.notification.title.empty());
    }
    EXPECT_EQ(messages[6].id(), "7");
    // The letter in a text key does not follow the id: message 7 uses the texts marked "l".
    EXPECT_EQ(messages[6].title(), "notification_title_l");
}

TEST_F(NotificationManagerTest, AMissingTextStillSchedulesWithAnEmptyTitle) {
    // The fixture has loaded the tables by now, so they are removed again before Init looks the
    // texts up.
    LocalizationManager::Reset();  // no tables at all
    service.now = At(DAY, 10);
    mf::LogCapture log;
    manager->Init(record);
    ASSERT_EQ(service.sent.size(), 8u);
    EXPECT_EQ(service.sent[0].notification.title, "");
    EXPECT_TRUE(log.ContainsSubstring("というキーは存在しません"));
}

TEST_F(NotificationManagerTest, NothingHappensBeforeInitOrOnPause) {
    service.now = At(DAY, 10);
    manager->ScheduleNotifications();
    manager->OnApplicationPause(false);
    EXPECT_TRUE(service.sent.empty());
    EXPECT_EQ(service.cancelCount, 0);
    manager->Init(record);
    service.sent.clear();
    // Five days later there are five days to add, so it is the pause flag that keeps the list
    // empty, not a lack of work.
    service.now = At(DAY + days{5}, 10);
    manager->OnApplicationPause(true);
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(NotificationManagerTest, AClockThatWentBackNeverLowersTheDayCount) {
    service.now = At(DAY, 10);
    manager->Init(record);
    service.sent.clear();
    // Seven days from DAY - 20 is DAY - 13, before the saved DAY + 7. Lowering the count would
    // schedule the days in between a second time once the clock is right again.
    service.now = At(DAY - days{20}, 10);
    manager->OnApplicationPause(false);
    EXPECT_TRUE(service.sent.empty());
    EXPECT_EQ(record.notificationDays, DayCount(DAY + days{7}));
}

TEST_F(NotificationManagerTest, TheRespondedIdComesFromTheService) {
    // The id can be asked for without Init, as no record is involved.
    EXPECT_EQ(manager->GetRespondedNotificationId(), std::nullopt);
    service.respondedIntent = "7";
    EXPECT_EQ(manager->GetRespondedNotificationId(), "7");
    EXPECT_TRUE(manager->notificationEnabled());
}

TEST_F(NotificationManagerTest, WithoutAServiceInitWarnsAndSchedulesNothing) {
    manager->SetService(nullptr);
    mf::LogCapture log;
    manager->Init(record);
    EXPECT_TRUE(log.ContainsSubstring("no notification service"));
    // The count stays at 0, so no day is marked as scheduled that was never sent.
    EXPECT_EQ(record.notificationDays, 0);
    EXPECT_EQ(manager->GetRespondedNotificationId(), std::nullopt);
}

TEST(OpenedFromNotificationFlag, StartsTheGameAsIfTheNotificationWasTapped) {
    mf::test::TempDir data;
    auto options = mf::CommandLine::Parse({"--headless", "--data-dir", data.str(), "--opened-from-notification", "7"});
    ASSERT_TRUE(options) << options.error().message;
    mf::Engine engine(1);
    // Takes the real clock from the engine's own time, so the test does not depend on the
    // machine's clock.
    engine.time().realClock = [&engine] { return engine.time().unscaledTime; };
    // Prepare has to run before the manager is created. No SetService follows here, so the id must
    // come from the service set up from the options.
    ASSERT_TRUE(mf::HostSetup::Prepare(engine, *options, EngineModules::AddGame));
    auto* manager = engine.scene().CreateObject("Notifications")->AddComponent<NotificationManager>();
    EXPECT_EQ(manager->GetRespondedNotificationId(), "7");
}

TEST(OpenedFromNotificationFlag, TheGameReportsTheOpeningNotification) {
    mf::test::TempDir data;
    std::string log = (data / "run.log").string();
    std::string cmd = std::string(MARROWFEN_EXE) + " --headless --frames 2 --data-dir " + data.str() +
                      " --opened-from-notification 7 --log-file " + log + " 2>/dev/null >/dev/null";
    int raw = std::system(cmd.c_str());
    // A crash ends the process without an exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    // The log is read after std::system has returned, when the game has ended and its file is
    // complete.
    EXPECT_NE(mf::test::ReadFile(log).find("opened from a notification with intent data 7"), std::string::npos);
}

}  // namespace
}  // namespace Orbel
