#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

// Writes every call-in it receives, with the frame it came in, to a shared journal.
class Recorder : public Component {
    MF_COMPONENT(Recorder)
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> j;
        return j;
    }
    void Note(const std::string& what) { Journal().push_back(name() + ":" + what + "@" + std::to_string(time().frameCount)); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        StartRoutine(Steps());
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Tick() { Note("Invoke"); }
    static void Methods(MethodTable<Recorder>& m) { m.Add("Tick", &Recorder::Tick); }

    Routine Steps() {
        Note("routine-first-step");
        co_await NextFrame();
        Note("routine-next-frame");
        co_await EndOfFrame();
        Note("routine-end-of-frame");
    }
};
MF_REGISTER_COMPONENT(Recorder)

class FrameTest : public test::EngineFixture {
protected:
    void SetUp() override { Recorder::Journal().clear(); }
    std::vector<std::string> FrameOf(long long frame) {
        std::vector<std::string> out;
        std::string suffix = "@" + std::to_string(frame);
        for (const auto& e : Recorder::Journal())
            if (e.ends_with(suffix)) out.push_back(e.substr(0, e.size() - suffix.size()));
        return out;
    }
};

TEST_F(FrameTest, CallInsFollowTheDocumentedOrder) {
    engine.time().fixedDeltaTime = 1.0f / 60.0f;  // one physics step per frame
    SceneObject* o = scene().CreateObject("r");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(FrameOf(0), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));

    StepFrames(1);
    r->Invoke("Tick", 0);
    EXPECT_EQ(FrameOf(1), (std::vector<std::string>{"r:Start", "r:routine-first-step", "r:FixedUpdate",
                                                    "r:Update", "r:LateUpdate"}));
    StepFrames(1);
    EXPECT_EQ(FrameOf(2), (std::vector<std::string>{"r:FixedUpdate", "r:Update", "r:routine-next-frame",
                                                    "r:Invoke", "r:LateUpdate", "r:routine-end-of-frame"}));
    scene().Destroy(o);
    StepFrames(1);
    EXPECT_EQ(FrameOf(3), (std::vector<std::string>{"r:FixedUpdate", "r:Update", "r:LateUpdate", "r:OnDisable",
                                                    "r:OnDestroy"}));
}

// Components with only some call-ins of their own, between ones with all: each gets its own,
// in the order of the scene, frame after frame, while the frame passes over the empty ones.
TEST_F(FrameTest, OnlyTheCallInsATypeHasAreCalledInSceneOrder) {
    struct LateOnly : Component {
        void LateUpdate() override { Recorder::Journal().push_back("late:LateUpdate@" + std::to_string(time().frameCount)); }
    };
    struct UpdateOnly : Component {
        void Update() override { Recorder::Journal().push_back("upd:Update@" + std::to_string(time().frameCount)); }
    };
    struct MoreUpdate : UpdateOnly {};  // its Update is its base's
    engine.time().fixedDeltaTime = 1.0f / 60.0f;
    scene().CreateObject("a")->AddComponent<Recorder>();
    scene().CreateObject("late")->AddComponent<LateOnly>();
    scene().CreateObject("upd")->AddComponent<MoreUpdate>();
    scene().CreateObject("b")->AddComponent<Recorder>();
    StepFrames(2);  // the first frame finds the empty call-ins
    for (long long frame = 3; frame <= 4; ++frame) {
        StepFrames(1);
        std::vector<std::string> calls;
        for (const auto& e : FrameOf(frame))
            if (!e.ends_with("routine-next-frame") && !e.ends_with("routine-end-of-frame")) calls.push_back(e);
        EXPECT_EQ(calls, (std::vector<std::string>{"a:FixedUpdate", "b:FixedUpdate", "a:Update", "upd:Update",
                                                   "b:Update", "a:LateUpdate", "late:LateUpdate", "b:LateUpdate"}))
            << "frame " << frame;
    }
}

TEST_F(FrameTest, ComponentAddedDuringAFrameStartsInTheNext) {
    class Spawner : public Component {
    public:
        void Update() override {
            if (!spawned) spawned = gameObject().AddComponent<Recorder>();
        }
        Recorder* spawned = nullptr;
    };
    SceneObject* o = scene().CreateObject("s");
    auto* s = o->AddComponent<Spawner>();
    StepFrames(2);  // frame 1: Spawner starts and spawns; frame 2: the recorder starts
    ASSERT_NE(s->spawned, nullptr);
    auto f1 = FrameOf(1), f2 = FrameOf(2);
    EXPECT_EQ(f1, (std::vector<std::string>{"s:Awake", "s:OnEnable"}));
    ASSERT_FALSE(f2.empty());
    EXPECT_EQ(f2.front(), "s:Start");
}

TEST_F(FrameTest, PhysicsStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            EXPECT_FLOAT_EQ(time().deltaTime, time().fixedDeltaTime);
        }
    };
    auto* c = scene().CreateObject("c")->AddComponent<Counter>();
    StepSeconds(1.0);
    EXPECT_EQ(c->steps, 50);  // 0.02 s steps
    engine.time().timeScale = 0;
    StepSeconds(1.0);
    EXPECT_EQ(c->steps, 50);
    EXPECT_EQ(engine.time().deltaTime, 0.0f);
    engine.time().timeScale = 2;
    StepSeconds(0.5);
    EXPECT_EQ(c->steps, 100);
}

TEST_F(FrameTest, ScaledFrameTimeIsCappedAtTheMaximumStep) {
    engine.Frame(2.0);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 2.0f);
    EXPECT_NEAR(engine.time().time, 1.0 / 3.0, 1e-6);
}

TEST_F(FrameTest, PostedWorkRunsInTheNextFrameNeverInsideThePost) {
    int ran = 0;
    engine.mainThread().Post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    StepFrames(1);
    EXPECT_EQ(ran, 1);
    engine.mainThread().PostDelayed(0.5, [&] { ++ran; });
    StepSeconds(0.45);
    EXPECT_EQ(ran, 1);
    StepSeconds(0.1);
    EXPECT_EQ(ran, 2);
}

TEST_F(FrameTest, EachDelayedTaskRunsInTheFirstFrameItIsDue) {
    // Frames with nothing due skip the queue; a task that is due must still run in its frame,
    // whether it was posted behind later ones, inside a running task or from another thread.
    std::vector<std::string> ran;
    auto at = [&](const char* what) { ran.push_back(what + (" " + std::to_string(engine.time().frameCount))); };
    MainThreadQueue& queue = engine.mainThread();
    queue.PostDelayed(0.49, [&] { at("late"); });
    queue.PostDelayed(0.09, [&] {
        at("early");
        queue.PostDelayed(0.12, [&] { at("inner"); });
    });
    StepFrames(60);
    std::thread([&] { queue.Post([&] { at("thread"); }); }).join();
    StepFrames(1);
    // 1/60 s frames: 0.09 s is due in frame 6 (0.1 s), 0.1 + 0.12 s in frame 14, 0.49 s in 30.
    EXPECT_EQ(ran, (std::vector<std::string>{"early 6", "inner 14", "late 30", "thread 61"}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST_F(FrameTest, ModulesRunTheirHooksInTheOrderAddedAndOneAddedByAHookJoinsAtTheNext) {
    // Each module's hooks run in the order the modules were added, a module without hooks of
    // its own changes nothing, and one added by a hook halfway through a frame joins at the
    // next hook (the walk must not read the list it grew).
    static std::vector<std::string> calls;
    calls.clear();
    struct Late : EngineModule {
        void OnLateFrame(Engine&) override { calls.push_back("late"); }
    };
    struct Every : EngineModule {
        std::string name;
        explicit Every(std::string n) : name(std::move(n)) {}
        void OnFrameStart(Engine&) override { calls.push_back(name + " start"); }
        void OnAfterUpdate(Engine&) override { calls.push_back(name + " after"); }
        void OnLateFrame(Engine& e) override {
            calls.push_back(name + " late");
            if (name == "a" && !e.FindModule<Late>()) e.AddModule<Late>();
        }
        void OnRender(Engine&) override { calls.push_back(name + " render"); }
        void OnFrameEnd(Engine&) override { calls.push_back(name + " end"); }
    };
    struct Quiet : EngineModule {};
    engine.AddModule<Quiet>();
    engine.AddModule<Every>("a");
    StepFrames(2);
    const std::vector<std::string> first{"a start", "a after", "a late", "a render", "a end"};
    const std::vector<std::string> second{"a start", "a after", "a late", "late", "a render", "a end"};
    std::vector<std::string> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(calls, both);
}

TEST_F(FrameTest, PauseReachesActiveEnabledComponents) {
    struct Pausable : Component {
        std::vector<bool> calls;
        void OnApplicationPause(bool p) override { calls.push_back(p); }
    };
    auto* a = scene().CreateObject("a")->AddComponent<Pausable>();
    auto* b = scene().CreateObject("b")->AddComponent<Pausable>();
    b->SetEnabled(false);
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    EXPECT_EQ(a->calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(b->calls.empty());
}

}  // namespace mf
