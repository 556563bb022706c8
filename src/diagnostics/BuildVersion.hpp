#pragma once
// The text resource "Orbel/buildVersion": the commit the game was built from, shown on the debug
// menu's build line. A packaged game carries it under its resources root; a build tree has it
// in the folder of generated resources that the build writes (WriteBuildVersion.cmake), so that
// the source tree's assets/ stay as they are checked in. Absent when neither has it.
#include <optional>
#include <string>

namespace mf {
class Engine;
}

namespace Orbel {

class BuildVersion {
public:
    static constexpr const char* RESOURCE_PATH = "Orbel/buildVersion";

    // The resource from the engine's resources root, else from the generated resources.
    static std::optional<std::string> Load(const mf::Engine& engine);
    // The same from an explicit generated-resources folder (empty: none).
    static std::optional<std::string> Load(const mf::Engine& engine, const std::string& generatedRoot);
    // The build's folder of generated resources; empty when the build names none.
    static std::string GeneratedRoot();
};

}  // namespace Orbel
