#pragma once
// --tappable-paths FRAME: prints, at the end of that frame, the path of every control on the
// screen that a tap can work, one "tappable: PATH at X Y" line each to stdout, so that input
// scripts can be written against what the screen shows (`click PATH`, or `tap X Y`).
#include <string>

#include "platform/core/EngineModule.hpp"

namespace mf {

struct HostOptions;

class TappablePaths : public EngineModule {
public:
    static constexpr const char* FLAG = "--tappable-paths";

    explicit TappablePaths(long long frame) : frame_(frame) {}
    // The printer --tappable-paths asks for, if it does (the module table adds it once).
    static void AddIfAsked(Engine& engine, const HostOptions& options);
    // The lines for the screen as it is now.
    static std::string Report(Engine& engine);

    void OnFrameEnd(Engine& engine) override;

private:
    long long frame_;
};

}  // namespace mf
