#pragma once
// The persistent-data folder of this run and what lives in it: the player-preferences store and
// the background file writer. An engine module, so that components reach it through their
// engine and tests can give each engine a folder of its own.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EngineModule.hpp"
#include "platform/storage/AsyncFileWriter.hpp"
#include "platform/storage/PlayerPrefs.hpp"

namespace mf {

class Storage : public EngineModule {
public:
    // Opens `dataDir` (created on first use) and reads its preferences.
    Storage(MainThreadQueue& mainThread, std::string dataDir);

    // `--data-dir` when given, else $XDG_DATA_HOME/marrowfen, else ~/.local/share/marrowfen.
    static std::string ResolveDataDir(const std::optional<std::string>& flag);

    const std::string& dataPath() const { return dataPath_; }
    std::string MakeFullPath(const std::string& relative) const;
    PlayerPrefs& prefs() { return prefs_; }
    AsyncFileWriter& writer() { return writer_; }

    void OnFrameEnd(Engine&) override;

private:
    std::string dataPath_;
    PlayerPrefs prefs_;
    AsyncFileWriter writer_;
};

}  // namespace mf
