#include "platform/storage/Storage.hpp"

#include <cstdlib>

#include "platform/core/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {

static std::string PrepareFolder(std::string dir) {
    if (auto err = FileSystem::CreateDirectories(dir))
        Log::Error("cannot create the data folder " + dir + ": " + err->ToString());
    return dir;
}

Storage::Storage(MainThreadQueue& mainThread, std::string dataDir)
    : dataPath_(PrepareFolder(std::move(dataDir))),
      prefs_(FileSystem::Combine(dataPath_, "prefs.json")),
      writer_(mainThread) {}

std::string Storage::ResolveDataDir(const std::optional<std::string>& flag) {
    if (flag && !flag->empty()) return *flag;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/marrowfen";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/marrowfen";
    return "./marrowfen-data";
}

std::string Storage::MakeFullPath(const std::string& relative) const {
    return FileSystem::Combine(dataPath_, relative);
}

void Storage::OnFrameEnd(Engine&) {
    if (prefs_.dirty()) prefs_.Save();
}

}  // namespace mf
