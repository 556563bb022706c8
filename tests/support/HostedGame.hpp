#pragma once
// The whole game in the test's own process, set up from a command line exactly as the headless
// host sets it up (same flags, scene, SDK stand-ins and input script), so that a test can stop
// between frames and look at the scene: every text label, the service container, the menus.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"

class Core;

namespace mf::test {

class HostedGame {
public:
    // False (with the reason in `error`) when the flags or the scene are refused.
    bool Start(const std::vector<std::string>& args);
    // One headless frame: 1/60 s of virtual time, background writes waited for.
    void Step(int frames = 1);
    Engine& engine() { return *engine_; }
    long long frame() const { return frame_; }

    // The booted service container, or null before the boot made it.
    Core* core() const;
    // The text of every label in the scene, shown or hidden, with its path for messages.
    std::vector<std::pair<std::string, std::string>> Texts() const;

    std::string error;

private:
    std::unique_ptr<Engine> engine_;
    long long frame_ = 0;
};

}  // namespace mf::test
