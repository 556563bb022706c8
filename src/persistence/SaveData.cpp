#include "persistence/SaveData.hpp"

#include "persistence/SaveDataPathUtil.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

namespace Orbel {

const WeakEncrypter::Key SaveData::KEY = std::nullopt;

std::string SaveData::MakePath(const mf::Storage& storage) {
    return SaveDataPathUtil::MakeFullPath(storage, FILE_NAME);
}

SaveData SaveData::Load(mf::Storage& storage) {
    const std::string path = MakePath(storage);
    std::optional<SaveData> loaded;
    if (auto failure = WeakEncrypter::Load(KEY, path, loaded)) {
        if (mf::FileSystem::Exists(path)) KeepDamagedFile(path, *failure);
        else mf::Log::Error(failure->ToString());
        loaded = SaveData{};
    }
    SaveData record = *loaded;
    record.path_ = path;

    const int legacyLevel = storage.prefs().GetInt(LEGACY_LEVEL_KEY, 0);
    if (record.levelIndex < legacyLevel) {
        mf::Log::Info("下位互換性のためにPlayerPrefsから値を取ります: levelIndex=" + std::to_string(legacyLevel));
        record.levelIndex = legacyLevel;
    }
    return record;
}

void SaveData::KeepDamagedFile(const std::string& path, const mf::Error& failure) {
    // The next save would replace the file, and the progress in it would be gone for good; kept
    // aside it can still be mended by hand. Only the latest damaged file is kept.
    const std::string kept = path + DAMAGED_SUFFIX;
    if (auto moveFailure = mf::FileSystem::Move(path, kept)) {
        mf::Log::Error(failure.ToString() + " (could not keep the unreadable save file as '" + kept +
                       "': " + moveFailure->ToString() + ")");
        return;
    }
    mf::Log::Error(failure.ToString() + " (the unreadable save file is kept as '" + kept + "')");
}

void SaveData::Save() const {
    if (path_.empty()) {
        mf::Log::Error("SaveData.Save: this record was not loaded with SaveData::Load and has no file to write");
        return;
    }
    if (auto failure = WeakEncrypter::Save(*this, KEY, path_)) mf::Log::Error(failure->ToString());
}

void SaveData::Delete(mf::Storage& storage) {
    if (auto failure = mf::FileSystem::Delete(MakePath(storage))) mf::Log::Error(failure->ToString());
}

}  // namespace Orbel
