/*
 * Opens the data folder, loads the preferences from it and saves them at frame end when they
 * changed. The folder is created and swept of leftover temporaries before anything in it is read.
 * This relies on dataPath_ being declared ahead of prefs_ in the class, since members are
 * initialized in declaration order.
 */
#include "platform/storage/Storage.hpp"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {

// An atomic write that was cut short (the process killed between writing its temporary file and
// renaming it) leaves ".<name>.tmp<digits>" behind; the real file is intact, so these can go.
static void RemoveStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        auto at = name.rfind(".tmp");
        // In ".prefs.json.tmp123" the last ".tmp" is at 11 and digits follow from 15, so it goes;
        // a name ending in ".tmp" stays.
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at + 4 >= name.size()) continue;
        if (name.find_first_not_of("0123456789", at + 4) != std::string::npos) continue;
        std::filesystem::remove(entry.path(), ec);
    }
}

static std::string PrepareFolder(std::string dir) {
    // A failure is only logged, and the path is returned either way.
    if (auto err = FileSystem::CreateDirectories(dir))
        Log::Error("cannot create the data folder " + dir + ": " + err->ToString());
    else
        RemoveStaleTemporaries(dir);
    return dir;
}

Storage::Storage(MainThreadQueue& mainThread, std::string dataDir)
    : dataPath_(PrepareFolder(std::move(dataDir))),
      prefs_(FileSystem::Combine(dataPath_, "prefs.json")),
      writer_(mainThread) {}

std::string Storage::ResolveDataDir(const std::optional<std::string>& flag) {
    // An empty flag or environment variable counts as not given.
    if (flag && !flag->empty()) return *flag;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/marrowfen";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/marrowfen";
    return "./marrowfen-data";
}

std::string Storage::MakeFullPath(const std::string& relative) const {
    return FileSystem::Combine(dataPath_, relative);
}

void Storage::OnFrameEnd(Engine&) {
    // Several changes within one frame cost a single write.
    if (prefs_.dirty()) prefs_.Save();
}

}  // namespace mf
