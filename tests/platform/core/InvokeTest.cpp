/*
 * Checks calls that a component makes by method name: when they run on game time, how they are
 * cancelled, and that they end with their component. Ticker counts its own calls in public fields,
 * and its method table supplies the names the tests pass to Invoke. Two more tests need no engine:
 * one runs two random generators from one seed side by side, the other compares formatted log
 * entries.
 */
#include <gtest/gtest.h>

#include "platform/assets/Registration.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

class Ticker : public Component {
    MF_COMPONENT(Ticker)
public:
    int speedChanges = 0;
    int others = 0;
    void SpeedChange() { ++speedChanges; }
    void Other() { ++others; }
    // Calls are found by the string given here, so a method left out of the table can't be invoked
    // by name.
    static void Methods(MethodTable<Ticker>& m) {
        m.Add("SpeedChange", &Ticker::SpeedChange);
        m.Add("Other", &Ticker::Other);
    }
};
MF_REGISTER_COMPONENT(Ticker)

using InvokeTest = test::EngineFixture;

TEST_F(InvokeTest, RepeatingCallsRunOnGameTimeAndCancelByName) {
    auto* t = scene().CreateObject("t")->AddComponent<Ticker>();
    t->InvokeRepeating("SpeedChange", 0, 1);
    t->Invoke("Other", 0.5);
    EXPECT_TRUE(t->IsInvoking("SpeedChange"));
    StepFrames(1);
    EXPECT_EQ(t->speedChanges, 1);  // no delay: the first call comes in the next frame
    StepSeconds(2.0);
    // The clock is now one frame past two seconds, so the calls one and two seconds after the
    // first have run as well.
    EXPECT_EQ(t->speedChanges, 3);
    EXPECT_EQ(t->others, 1);
    EXPECT_FALSE(t->IsInvoking("Other"));

    t->CancelInvoke("SpeedChange");
    EXPECT_FALSE(t->IsInvoking("SpeedChange"));
    StepSeconds(2.0);
    EXPECT_EQ(t->speedChanges, 3);

    engine.time().timeScale = 0;
    t->Invoke("Other", 0.1);
    StepSeconds(1.0);
    EXPECT_EQ(t->others, 1);  // game time stands still
}

TEST_F(InvokeTest, CallsEndWithTheirComponent) {
    auto* t = scene().CreateObject("t")->AddComponent<Ticker>();
    t->InvokeRepeating("SpeedChange", 0.1, 0.1);
    StepSeconds(0.5);
    int before = t->speedChanges;
    EXPECT_GT(before, 0);
    scene().Destroy(&t->gameObject());
    // The component goes at the end of this frame; the second after it would hold about ten more
    // repeats if any were left.
    StepFrames(1);
    StepSeconds(1.0);
    EXPECT_EQ(engine.invokes().PendingCount(), 0u);
}

TEST_F(InvokeTest, UnknownMethodIsAnErrorThatNamesIt) {
    auto* t = scene().CreateObject("t")->AddComponent<Ticker>();
    LogCapture capture;
    t->Invoke("Missing", 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Trying to Invoke method: Ticker.Missing couldn't be called."));
    EXPECT_FALSE(t->IsInvoking());
}

TEST(RandomTest, RangesKeepTheirEndsAndASeedRepeats) {
    Random a(7), b(7);
    bool sawMin = false;
    for (int i = 0; i < 20000; ++i) {
        int v = a.Range(0, 3);
        EXPECT_EQ(v, b.Range(0, 3));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = a.Range(-1.0f, 1.0f);
        // The value is not needed: b draws it only to stay in step with a for the next comparison.
        b.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        sawMin |= v == 0;
    }
    EXPECT_TRUE(sawMin);
    // The integer range leaves out its upper end, so an empty range has to give its start.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(LogTest, EntriesAreOneLetterAndTheTextWithLineBreaksKept) {
    EXPECT_EQ(Log::Format(LogLevel::Info, "a"), "I a");
    EXPECT_EQ(Log::Format(LogLevel::Warning, "b"), "W b");
    EXPECT_EQ(Log::Format(LogLevel::Error, "c\nd"), "E c\nd");
    EXPECT_EQ(Log::Format(LogLevel::Exception, "e"), "X e");
    LogCapture capture;
    Log::Exception(Error{"IOException", "disk full"});
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"X IOException: disk full"}));
}

}  // namespace mf
