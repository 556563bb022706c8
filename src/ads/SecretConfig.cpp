#include "ads/SecretConfig.hpp"

#include <cstdlib>

#include "persistence/JsonRecord.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace Orbel {

namespace {

void LogLoadError(const mf::Error& error) { mf::Log::Error("SecretConfig.Load Error. " + error.ToString()); }

}  // namespace

SecretConfig SecretConfig::Load(const mf::Resources& resources) {
    std::optional<std::string> text;
    const char* keysFile = std::getenv(KEYS_FILE_VARIABLE);
    if (keysFile && *keysFile) {
        // Asked for by name: a file that is not there is a mistake worth a line, unlike an
        // asset left out of a build.
        mf::Result<std::string> bytes = mf::FileSystem::ReadAllBytes(keysFile);
        if (!bytes) {
            LogLoadError(bytes.error());
            return {};
        }
        text = std::move(*bytes);
    } else {
        text = resources.LoadText(RESOURCE_PATH);
    }
    if (!text) return {};

    mf::Log::Info("SecretConfig.Load asset found.");
    mf::Result<SecretConfig> parsed = JsonRecord::FromJson<SecretConfig>(*text);
    if (!parsed) {
        LogLoadError(parsed.error());
        return {};
    }
    return std::move(*parsed);
}

}  // namespace Orbel
