#include "platform/core/Engine.hpp"

#include <algorithm>

namespace mf {

Engine::Engine(uint64_t seed) : random_(seed), scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
    // The scene goes first, while routines, invokes and modules still exist for its call-ins.
    scene_->Clear();
    scene_.reset();
    modules_.clear();
}

std::vector<const EngineModule*> Engine::Modules() const {
    std::vector<const EngineModule*> list;
    list.reserve(modules_.size());
    for (const auto& m : modules_) list.push_back(m.get());
    return list;
}

void Engine::Frame(double unscaledDelta) {
    // 1. time
    unscaledDelta = std::max(0.0, unscaledDelta);
    time_.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    time_.deltaTime = std::min(static_cast<float>(unscaledDelta) * time_.timeScale, time_.maximumDeltaTime);
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDelta;
    ++time_.frameCount;
    TellModules(&EngineModule::OnFrameStart);
    mainThread_.Drain(time_.RealtimeSinceStartup());

    // 2. Start
    if (frameComponentsVersion_ != scene_->structureVersion() || callInsChanges_ != Component::callInsChanges_) {
        if (frameComponentsVersion_ != scene_->structureVersion()) {
            scene_->CollectActiveComponents(frameComponents_);
            frameComponentsVersion_ = scene_->structureVersion();
            unstarted_.clear();
            for (Component* c : frameComponents_)
                if (!c->started_) unstarted_.push_back(c);
        }
        SortCallIns();
    }
    if (!unstarted_.empty()) {
        for (Component* c : unstarted_)
            if (!c->started_ && c->IsActiveAndEnabled()) c->RunStart();
        std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
    }

    // 3. physics steps
    RunFixedSteps(fixedUpdaters_);

    // 4. Update, routines, invokes, modules
    for (Component* c : updaters_)
        if (c->started_ && c->Calls(Component::CALLS_UPDATE) && c->IsActiveAndEnabled()) c->Update();
    routines_.TickFrame();
    invokes_.Tick();
    TellModules(&EngineModule::OnAfterUpdate);

    // 5. LateUpdate
    for (Component* c : lateUpdaters_)
        if (c->started_ && c->Calls(Component::CALLS_LATE_UPDATE) && c->IsActiveAndEnabled()) c->LateUpdate();
    TellModules(&EngineModule::OnLateFrame);

    // 6. render, end of frame
    TellModules(&EngineModule::OnRender);
    routines_.TickEndOfFrame();

    // 7. destruction
    scene_->FlushDestroyed();
    TellModules(&EngineModule::OnFrameEnd);
}

// Modules by index, up to those there were when the walk began: one added by a hook (a loader
// made on first use) joins at the next hook, and no walk reads a list that moved.
void Engine::TellModules(void (EngineModule::*hook)(Engine&)) {
    for (size_t i = 0, n = modules_.size(); i < n; ++i) (modules_[i].get()->*hook)(*this);
}

void Engine::SortCallIns() {
    callInsChanges_ = Component::callInsChanges_;
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    for (Component* c : frameComponents_) {
        if (c->Calls(Component::CALLS_UPDATE)) updaters_.push_back(c);
        if (c->Calls(Component::CALLS_LATE_UPDATE)) lateUpdaters_.push_back(c);
        if (c->Calls(Component::CALLS_FIXED_UPDATE)) fixedUpdaters_.push_back(c);
    }
}

void Engine::RunFixedSteps(const std::vector<Component*>& comps) {
    if (time_.timeScale <= 0) return;
    const float scaledDelta = time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // A small tolerance keeps 0.02 s steps from drifting a step late over long runs.
    while (time_.fixedTime + step <= time_.time + 1e-7) {
        time_.fixedTime += step;
        time_.inFixedTimeStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        for (Component* c : comps)
            if (c->started_ && c->Calls(Component::CALLS_FIXED_UPDATE) && c->IsActiveAndEnabled()) c->FixedUpdate();
        time_.inFixedTimeStep = false;
        time_.deltaTime = scaledDelta;
    }
}

void Engine::SendApplicationPause(bool paused) {
    paused_ = paused;
    std::vector<Component*> comps;
    scene_->CollectActiveComponents(comps);
    for (Component* c : comps)
        if (c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
}

}  // namespace mf
