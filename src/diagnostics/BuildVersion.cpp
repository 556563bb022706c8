#include "diagnostics/BuildVersion.hpp"

#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"

namespace Orbel {
namespace {

// One line of text: the generated file ends with a line break, a hand-written one may not.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

std::string BuildVersion::GeneratedRoot() {
#ifdef MARROWFEN_GENERATED_ASSETS
    return MARROWFEN_GENERATED_ASSETS;
#else
    return {};
#endif
}

std::optional<std::string> BuildVersion::Load(const mf::Engine& engine) { return Load(engine, GeneratedRoot()); }

std::optional<std::string> BuildVersion::Load(const mf::Engine& engine, const std::string& generatedRoot) {
    if (auto* resources = engine.FindModule<mf::Resources>())
        if (auto text = resources->LoadText(RESOURCE_PATH)) return Trimmed(*text);
    if (generatedRoot.empty()) return std::nullopt;
    // The generated folder is laid out like a resources root.
    mf::Resources generated(generatedRoot);
    if (auto text = generated.LoadText(RESOURCE_PATH)) return Trimmed(*text);
    return std::nullopt;
}

}  // namespace Orbel
