/*
 * Checks which calls Vibrator and Vibration make on the Android bridge, which records them instead
 * of shaking a device. Vibration keeps the attached engine and Vibrator is a single shared
 * instance, so both carry state from one test to the next. Order therefore matters: the bridge
 * module is added, the engine attached and the old instance destroyed before Instance() is called
 * again and does its set-up. Failures are injected into the bridge either before that set-up or
 * after it, with different results.
 */
#include "services/Vibrator.hpp"

#include <gtest/gtest.h>

#include "platform/device/AndroidVibratorBridge.hpp"
#include "services/Vibration.hpp"
#include "support/EngineFixture.hpp"

namespace Orbel {
namespace {

using Call = mf::AndroidVibratorBridge::Call;
using Kind = mf::AndroidVibratorBridge::CallKind;

class VibratorTest : public mf::test::EngineFixture {
protected:
    // Runs before the base fixture takes the engine down, so neither the static attachment nor the
    // shared instance is left over for the next test.
    ~VibratorTest() override {
        Vibration::Attach(nullptr);
        Vibrator::DestroyInstance();
    }
    mf::AndroidVibratorBridge& AddBridge(bool hasVibrator = true) {
        auto& bridge = engine.AddModule<mf::AndroidVibratorBridge>(engine, hasVibrator, false);
        Vibration::Attach(&engine);
        // An instance made earlier would have been set up without this bridge; the next Instance()
        // call makes a new one.
        Vibrator::DestroyInstance();
        return bridge;
    }
    static std::vector<int64_t> Lengths(const mf::AndroidVibratorBridge& bridge) {
        std::vector<int64_t> out;
        for (const Call& c : bridge.calls()) out.push_back(c.milliseconds);
        return out;
    }
};

TEST_F(VibratorTest, WeakAndStrongAskForTheirLengths) {
    auto& bridge = AddBridge();
    auto& vibrator = Vibrator::Instance();
    EXPECT_TRUE(vibrator.Enabled());
    vibrator.VibrateWeak();
    vibrator.VibrateStrong();
    // The length is read at each call, so a change takes effect without a new instance.
    vibrator.AndroidWeakDuration = 20;
    vibrator.VibrateWeak();
    EXPECT_EQ(Lengths(bridge), (std::vector<int64_t>{5, 100, 20}));
    for (const Call& c : bridge.calls()) EXPECT_EQ(c.kind, Kind::Vibrate);
}

TEST_F(VibratorTest, DefaultVibrationIsTheEngines) {
    auto& bridge = AddBridge();
    Vibrator::Instance().VibrateDefault();
    Vibrator::Instance().VibrateEngineApi();
    ASSERT_EQ(bridge.calls().size(), 2u);
    // Both ways lead to the engine's own vibration, recorded as DefaultVibrate without a length of
    // their own choosing.
    EXPECT_EQ(bridge.calls()[0].kind, Kind::DefaultVibrate);
    EXPECT_EQ(bridge.calls()[1].kind, Kind::DefaultVibrate);
}

TEST_F(VibratorTest, WithoutAVibratorTheServiceIsStillCalled) {
    auto& bridge = AddBridge(/*hasVibrator*/ false);
    auto& vibrator = Vibrator::Instance();
    EXPECT_FALSE(vibrator.Enabled());
    // Enabled() is only a report: the call does not check it and still reaches the service with
    // its 5 ms.
    vibrator.VibrateWeak();
    EXPECT_EQ(Lengths(bridge), std::vector<int64_t>{5});
    vibrator.VibrateEngineApi();  // the engine reports no support: nothing
    EXPECT_EQ(bridge.calls().size(), 1u);
}

TEST_F(VibratorTest, AFailingCallIsLoggedAndToldToTheListener) {
    auto& bridge = AddBridge();
    auto& vibrator = Vibrator::Instance();
    // Set after Instance(), so the set-up has succeeded and only the later calls fail.
    bridge.FailCalls(mf::Error{"AndroidJavaException", "java.lang.SecurityException: no VIBRATE permission"});
    mf::LogCapture log;
    vibrator.VibrateStrong();  // no listener: only the log
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"X AndroidJavaException: java.lang.SecurityException: no VIBRATE permission"});
    std::vector<mf::Error> heard;
    vibrator.SetOnError([&](const mf::Error& e) { heard.push_back(e); });
    vibrator.VibrateWeak();
    vibrator.VibrateDefault();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].typeName, "AndroidJavaException");
    // The listener comes on top of the log and does not replace it: three failures are logged, and
    // the last two were also heard.
    EXPECT_EQ(log.Entries().size(), 3u);
}

TEST_F(VibratorTest, AFailedSetUpIsLoggedOnceAndLeavesEveryCallDoingNothing) {
    auto& bridge = AddBridge();
    // Set before Instance(), so this time it is the set-up that fails.
    bridge.FailCalls(mf::Error{"AndroidJavaException", "no current activity"});
    mf::LogCapture log;
    auto& vibrator = Vibrator::Instance();
    EXPECT_FALSE(vibrator.Enabled());
    EXPECT_TRUE(log.Contains(mf::LogLevel::Error, "AndroidJavaException no current activity"));
    // The bridge works again from here on, so the silence that follows comes from the failed
    // set-up, which is not tried again.
    bridge.FailCalls(std::nullopt);
    vibrator.VibrateWeak();
    EXPECT_EQ(Vibration::Cancel(), std::nullopt);
    EXPECT_FALSE(Vibration::HasVibrator());
    EXPECT_TRUE(bridge.calls().empty());
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(VibratorTest, PatternsAndCancelReachTheService) {
    auto& bridge = AddBridge();
    // Android reads a pattern as waits and pulses in turn: wait 0 ms, buzz 50, wait 100, buzz 50.
    // A repeat of -1 plays it once. An empty result means no error.
    EXPECT_EQ(Vibration::Vibrate({0, 50, 100, 50}, -1), std::nullopt);
    EXPECT_EQ(Vibration::Cancel(), std::nullopt);
    ASSERT_EQ(bridge.calls().size(), 2u);
    EXPECT_EQ(bridge.calls()[0].kind, Kind::VibratePattern);
    EXPECT_EQ(bridge.calls()[0].pattern, (std::vector<int64_t>{0, 50, 100, 50}));
    EXPECT_EQ(bridge.calls()[0].repeat, -1);
    EXPECT_EQ(bridge.calls()[1].kind, Kind::Cancel);
}

TEST_F(VibratorTest, APlatformWithoutTheBridgeHasNoVibrator) {
    // The engine is attached without a bridge module, so AddBridge() is not used and the old
    // instance has to be destroyed by hand.
    Vibration::Attach(&engine);
    Vibrator::DestroyInstance();
    EXPECT_FALSE(Vibration::IsOnMobile());
    EXPECT_FALSE(Vibrator::Instance().Enabled());
    mf::LogCapture log;
    Vibrator::Instance().VibrateWeak();
    Vibrator::Instance().VibrateDefault();
    // Having no bridge is a normal state and not a failure, so the calls do nothing and log
    // nothing.
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace Orbel
