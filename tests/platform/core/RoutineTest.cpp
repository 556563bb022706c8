/*
 * Checks the coroutines that components run: in which frame each step comes, how nested routines
 * and waits resume, and what ends a routine early. The fixture gives each test an object with a
 * Host component, whose log the routines write to. The tests then step frames and compare the log,
 * often with the frame number in the entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

struct Host : Component {
    std::vector<std::string> log;
};

class RoutineTest : public test::EngineFixture {
protected:
    // The base class is constructed before this member, so scene() is ready for the initializer.
    Host* host = scene().CreateObject("host")->AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    // Parameters are copied into the coroutine frame, but captures stay in the lambda object. The
    // host is therefore passed in, and a lambda that does capture has to outlive its routine.
    auto body = [](Host* h) -> Routine {
        h->log.push_back("first");
        co_await NextFrame();
        h->log.push_back("second");
    };
    RoutineHandle r = host->StartRoutine(body(host));
    EXPECT_EQ(host->log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(r.IsRunning());
    StepFrames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndFirstAndADoneOneCostsNoFrame) {
    auto inner = [](Host* h, bool wait) -> Routine {
        h->log.push_back("inner-start");
        if (wait) co_await NextFrame();
        h->log.push_back("inner-end");
    };
    auto outer = [inner](Host* h) -> Routine {
        h->log.push_back("outer-start");
        co_await inner(h, false);
        h->log.push_back("after-quick-inner@" + std::to_string(h->time().frameCount));
        co_await inner(h, true);
        h->log.push_back("after-slow-inner@" + std::to_string(h->time().frameCount));
    };
    host->StartRoutine(outer(host));
    // The quick inner routine never suspends, so the outer one goes on within the same
    // StartRoutine call, still in frame 0. The slow one suspends both until frame 1.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "after-quick-inner@0",
                                                   "inner-start"}));
    StepFrames(1);
    EXPECT_EQ(host->log.back(), "after-slow-inner@1");
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    auto waitGame = [](Host* h) -> Routine {
        co_await Seconds(1.0);
        h->log.push_back("game@" + std::to_string(h->time().frameCount));
    };
    auto waitReal = [](Host* h) -> Routine {
        co_await RealSeconds(1.0);
        h->log.push_back("real@" + std::to_string(h->time().frameCount));
    };
    engine.time().timeScale = 0.5f;
    host->StartRoutine(waitGame(host));
    host->StartRoutine(waitReal(host));
    // 59 frames of 1/60 s are just short of a real second and less than half a game second, so
    // neither wait is over.
    StepFrames(59);
    EXPECT_TRUE(host->log.empty());
    StepFrames(1);  // one real second
    EXPECT_EQ(host->log, (std::vector<std::string>{"real@60"}));
    StepFrames(60);  // two real seconds: one game second at half speed
    EXPECT_EQ(host->log, (std::vector<std::string>{"real@60", "game@120"}));
}

TEST_F(RoutineTest, UntilWaitsForItsPredicateFromTheNextFrameOn) {
    // The predicate holds from the start, so the empty log after StartRoutine shows that waiting
    // suspends even then.
    bool go = true;
    auto body = [&go](Host* h) -> Routine {
        co_await Until([&go] { return go; });
        h->log.push_back("went@" + std::to_string(h->time().frameCount));
    };
    host->StartRoutine(body(host));
    EXPECT_TRUE(host->log.empty());
    StepFrames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"went@1"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndOnDeactivation) {
    struct Probe {
        // The routine loops forever, so this destructor runs only when its coroutine frame is
        // destroyed, and the flag tells the test when that was.
        bool* destroyed;
        ~Probe() { *destroyed = true; }
    };
    bool frameDestroyed = false;
    auto body = [](Host* h, bool* flag) -> Routine {
        Probe p{flag};
        for (;;) {
            h->log.push_back("tick");
            co_await NextFrame();
        }
    };
    host->StartRoutine(body(host, &frameDestroyed));
    StepFrames(2);
    // One tick comes from inside StartRoutine and one from each of the two frames.
    EXPECT_EQ(host->log.size(), 3u);
    scene().Destroy(&host->gameObject());
    EXPECT_FALSE(frameDestroyed);
    StepFrames(1);  // still ticks in the frame of the Destroy call, then ends with it
    EXPECT_TRUE(frameDestroyed);
    EXPECT_EQ(engine.routines().RunningCount(), 0u);

    auto* other = scene().CreateObject("other")->AddComponent<Host>();
    bool otherDestroyed = false;
    other->StartRoutine(body(other, &otherDestroyed));
    // Unlike Destroy, deactivation ends the routine at once, so the only tick is the one from the
    // start.
    other->gameObject().SetActive(false);
    EXPECT_TRUE(otherDestroyed);
    StepFrames(1);
    EXPECT_EQ(other->log.size(), 1u);
}

TEST_F(RoutineTest, StoppingARoutineFromInsideItselfEndsItAfterTheStep) {
    // The handle is assigned only after the first step has returned, so the body may use it no
    // earlier than its second step. The capture by reference lets it see the assigned value.
    RoutineHandle self;
    auto body = [&self](Host* h) -> Routine {
        h->log.push_back("a");
        co_await NextFrame();
        // Stopping does not cut the running step short: "b" is still logged, and the routine ends
        // at the next wait.
        h->StopRoutine(self);
        h->log.push_back("b");
        co_await NextFrame();
        h->log.push_back("never");
    };
    self = host->StartRoutine(body(host));
    StepFrames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectWarnsAndStartsNothing) {
    host->gameObject().SetActive(false);
    LogCapture capture;
    auto body = [](Host* h) -> Routine {
        h->log.push_back("ran");
        // This makes the lambda a coroutine; without a co_ keyword it would be a plain function
        // that returns no Routine.
        co_return;
    };
    RoutineHandle r = host->StartRoutine(body(host));
    EXPECT_FALSE(r);
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 "Routine couldn't be started because the game object 'host' is inactive!"));
}

}  // namespace mf
