#pragma once
// What the debug menu asks of the service container that makes it (DebugMenu::Init): the remote
// test groups it lists, the frame-rate label behind its switch, and the ad state machine whose
// mediation debugger it opens; its sound switch uses the container's GameSound component. The
// menu knows only this, never the container itself, which sits above it and implements it.
#include <optional>
#include <string>

#include "platform/core/Component.hpp"

namespace Orbel {

class AdManager;

class DebugMenuHost : public mf::Component {
public:
    static constexpr int TEST_GROUP_COUNT = 6;

    // The remote string under "TestGroup" + slot number; absent when the key is absent.
    virtual std::optional<std::string> GetTestGroup(int indexFrom1) const = 0;
    // Shows or hides the frame-rate label.
    virtual void SetEnableFpsView(bool enabled) = 0;
    // The services exist (the first step of the container's start has run).
    virtual bool HasServices() const = 0;
    // Valid once HasServices().
    virtual AdManager& adManager() const = 0;
};

}  // namespace Orbel
