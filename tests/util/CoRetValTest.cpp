/*
 * Hands a routine's result to another routine through a CoRetVal that the waiting one owns.
 * CoCaller starts CoFetch as a second routine, polls isDone() once it is running, then copies the
 * outcome into plain fields that the test reads after stepping frames. The last test uses the
 * value holder alone, with no engine.
 */
#include "util/CoRetVal.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.hpp"

namespace Orbel {
namespace {

class Waiter : public mf::Component {
public:
    mf::Routine CoFetch(CoRetVal<std::string>& ret, bool fail) {
        co_await mf::NextFrame();
        co_await mf::NextFrame();
        if (fail) ret.Fail({"IOException", "disk gone"});
        else ret.Succeed("done");
    }
    mf::Routine CoCaller(bool fail) {
        // CoFetch keeps a reference to this local, so CoCaller must stay suspended until the
        // result is in; returning earlier would leave that reference dangling.
        CoRetVal<std::string> ret;
        StartRoutine(CoFetch(ret, fail));
        co_await mf::Until([&] { return ret.isDone(); });
        const CoRetVal<>& untyped = ret;  // any result can be checked through the base
        failure = untyped.exception();
        value = ret.value();
        finished = true;
    }

    std::optional<mf::Error> failure;
    std::string value;
    bool finished = false;
};

using CoRetValTest = mf::test::EngineFixture;

TEST_F(CoRetValTest, TheCallerWaitsForTheRoutinesResult) {
    auto* ok = scene().CreateObject("Ok")->AddComponent<Waiter>();
    auto* bad = scene().CreateObject("Bad")->AddComponent<Waiter>();
    ok->StartRoutine(ok->CoCaller(false));
    bad->StartRoutine(bad->CoCaller(true));
    // CoFetch waits for two frames, so one step cannot finish it.
    StepFrames(1);
    EXPECT_FALSE(ok->finished);
    StepFrames(3);
    ASSERT_TRUE(ok->finished);
    EXPECT_EQ(ok->value, "done");
    EXPECT_FALSE(ok->failure);
    ASSERT_TRUE(bad->finished);
    ASSERT_TRUE(bad->failure);
    EXPECT_EQ(bad->failure->ToString(), "IOException disk gone");
    EXPECT_EQ(bad->value, "");
}

TEST(CoRetValValueTest, SucceedKeepsAnEarlierFailure) {
    CoRetVal<int> ret;
    EXPECT_FALSE(ret.isDone());
    EXPECT_EQ(ret.value(), 0);
    ret.Fail({"TimeoutException", "late"});
    // The value is stored but the failure stays, so callers must check exception() as well as
    // value().
    ret.Succeed(7);
    EXPECT_TRUE(ret.isDone());
    EXPECT_EQ(ret.value(), 7);
    ASSERT_TRUE(ret.exception());
    EXPECT_EQ(ret.exception()->typeName, "TimeoutException");
}

}  // namespace
}  // namespace Orbel
