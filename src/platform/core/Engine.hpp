#pragma once
// One running game: time, random numbers, the application, the scene, routines, delayed calls,
// the main-thread queue and the engine modules. A host drives it one frame at a time.
//
// One frame, in this order:
//   1. time: unscaled frame time; scaled = unscaled x time scale, capped at maximumDeltaTime;
//      module OnFrameStart (input), then work posted to the main thread
//   2. Start of every active, enabled component that has not started
//   3. physics steps: FixedUpdate of every started component, once per fixed step of scaled
//      time (none while the time scale is 0). The world itself moves only when code calls
//      Physics::Simulate
//   4. Update; routines waiting on frames, times and predicates; due Invoke calls; module
//      OnAfterUpdate (tweens)
//   5. LateUpdate; module OnLateFrame
//   6. module OnRender; routines waiting for the end of the frame
//   7. deferred destruction; module OnFrameEnd
// Components are called in the order of the scene. FixedUpdate, Update and LateUpdate reach only
// the components whose type has its own: the frame keeps a list of each, sorted again when the
// scene's structure changes or a component's empty call-in has run once.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Application.hpp"
#include "platform/core/EngineModule.hpp"
#include "platform/core/InvokeScheduler.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/RoutineRunner.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"

namespace mf {

class Engine {
public:
    explicit Engine(uint64_t seed = 0);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Random& random() { return random_; }
    Application& application() { return application_; }
    Scene& scene() { return *scene_; }
    RoutineRunner& routines() { return routines_; }
    InvokeScheduler& invokes() { return invokes_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    template <class M, class... Args>
    M& AddModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *m;
        moduleIndex_[std::type_index(typeid(M))] = m.get();
        modules_.push_back(std::move(m));
        return ref;
    }
    template <class M>
    M* FindModule() const {
        auto it = moduleIndex_.find(std::type_index(typeid(M)));
        return it == moduleIndex_.end() ? nullptr : static_cast<M*>(it->second);
    }
    // The modules in the order their hooks run (the order they were added).
    std::vector<const EngineModule*> Modules() const;

    // Runs one whole frame that took `unscaledDelta` seconds.
    void Frame(double unscaledDelta);
    // The application's pause call-in to every active, enabled component.
    void SendApplicationPause(bool paused);
    bool paused() const { return paused_; }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void RunFixedSteps(const std::vector<Component*>& comps);
    void SortCallIns();
    void TellModules(void (EngineModule::*hook)(Engine&));

    Time time_;
    Random random_;
    Application application_;
    RoutineRunner routines_{time_};
    InvokeScheduler invokes_{time_};
    MainThreadQueue mainThread_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unordered_map<std::type_index, EngineModule*> moduleIndex_;
    std::unique_ptr<Scene> scene_;   // declared last: destroyed first, while modules still exist
    std::vector<Component*> frameComponents_;  // kept while the scene's structure stays the same
    uint64_t frameComponentsVersion_ = 0;
    // Those of the frame's components not started yet, in frame order (most frames: none).
    std::vector<Component*> unstarted_;
    // Those of the frame's components with an Update, LateUpdate or FixedUpdate of their own,
    // in frame order; sorted again with the frame list and when a call-in turned out empty.
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    uint64_t callInsChanges_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
};

}  // namespace mf
