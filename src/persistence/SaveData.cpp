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

namespace {

// The platform's failures of reading the file itself, as opposed to the cipher's and the JSON
// reader's failures of its content. A missing file or folder is a first start, not one of them.
bool FileCannotBeRead(const mf::Error& failure) {
    return failure.typeName == "UnauthorizedAccessException" || failure.typeName == "IOException";
}

}  // namespace

SaveData SaveData::Load(mf::Storage& storage) {
    const std::string path = MakePath(storage);
    SaveData record = ReadFile(path);
    record.path_ = path;

    const int legacyLevel = storage.prefs().GetInt(LEGACY_LEVEL_KEY, 0);
    if (record.levelIndex < legacyLevel) {
        mf::Log::Info("下位互換性のためにPlayerPrefsから値を取ります: levelIndex=" + std::to_string(legacyLevel));
        record.levelIndex = legacyLevel;
    }
    return record;
}

SaveData SaveData::ReadFile(const std::string& path) {
    std::optional<std::string> text;
    if (auto failure = WeakEncrypter::Load(KEY, path, text)) {
        SaveData fresh;
        if (FileCannotBeRead(*failure)) {
            // The progress in it may be intact (a permission, a passing disk fault): it is left
            // where it is, and nothing of this run is written over it.
            mf::Log::Error(failure->ToString() +
                           " (the save file is left as it is; this run plays on a fresh record and does not save)");
            fresh.saveRefused_ = true;
        } else if (failure->typeName == "Exception") {
            KeepDamagedFile(path, *failure);
        } else {
            mf::Log::Error(failure->ToString());
        }
        return fresh;
    }
    std::vector<std::string> unread;
    mf::Result<SaveData> parsed = JsonRecord::FromJsonKeepingWhatReads<SaveData>(*text, unread);
    if (!parsed) {
        KeepDamagedFile(path, parsed.error());
        return SaveData{};
    }
    if (!unread.empty()) {
        std::string members;
        for (const auto& m : unread) members += (members.empty() ? "" : ", ") + m;
        KeepDamagedFile(path, mf::Error{"ArgumentException", "save members that cannot be read take their defaults: " +
                                                                  members});
    }
    return *parsed;
}

void SaveData::KeepDamagedFile(const std::string& path, const mf::Error& failure) {
    // The next save would replace the file, and what is in it would be gone for good; kept aside
    // it can still be mended by hand. Earlier copies are never replaced; the last few are kept.
    mf::Result<std::string> kept = mf::FileSystem::KeepAside(path, DAMAGED_SUFFIX, KEPT_DAMAGED_FILES);
    if (!kept) {
        mf::Log::Error(failure.ToString() + " (could not keep the unreadable save file aside: " +
                       kept.error().ToString() + ")");
        return;
    }
    mf::Log::Error(failure.ToString() + " (the save file is kept as '" + *kept + "')");
}

void SaveData::Save() const {
    if (saveRefused_) return;  // the file could not be read at load; its content stays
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
