#pragma once
// The player's whole durable progress: one small record in "saveData.json" in the persistent-data
// folder. The service container loads it once at boot and shares that one instance; whoever
// changes a field calls Save(), which rewrites the whole file at once.
//
// The file is the record as compact JSON, members in declaration order. It passes through the
// save-file cipher with no key, so it is plain text and every save logs the cipher's no-key
// warning. Saves replace the file atomically, so a crash or a power cut mid-save leaves the last
// good file. A file whose content is not a record is kept aside (numbered, never replaced) before
// anything overwrites it; a member of the wrong kind takes its default and the file is kept aside
// too; a file that cannot be read at all (no permission, a disk fault) is left alone, and that run
// plays on a fresh record without saving over it.
#include <cstdint>
#include <optional>
#include <string>

#include "persistence/WeakEncrypter.hpp"

namespace mf {
class Storage;
}

namespace Orbel {

class SaveData {
public:
    int32_t levelIndex = 0;          // level the player is on, from 0; only grows, never wraps
    int32_t gemIndex = 0;            // the gem counter's total of this run of the game
    int32_t currentSkinIndex = 0;    // skin the racer wears
    int32_t surpriseSkinIndex = 0;   // skin last offered by the surprise panel
    bool gdprAccepted = false;       // the consent dialog was accepted
    bool reviewRequested = false;    // the store review was asked for once
    double playTime = 0;             // seconds of play over all runs; saved with the next save
    int32_t notificationDays = 0;    // days ahead that local notifications are scheduled

    template <class V>
    void Fields(V& v) {
        v("levelIndex", levelIndex);
        v("gemIndex", gemIndex);
        v("currentSkinIndex", currentSkinIndex);
        v("surpriseSkinIndex", surpriseSkinIndex);
        v("gdprAccepted", gdprAccepted);
        v("reviewRequested", reviewRequested);
        v("playTime", playTime);
        v("notificationDays", notificationDays);
    }

    static constexpr const char* FILE_NAME = "saveData.json";
    // Legacy place of the level number, read at every load and never written.
    static constexpr const char* LEGACY_LEVEL_KEY = "TestLevel";
    // A file whose content cannot be read back is kept under its name with this suffix and a
    // number ("saveData.json.damaged.3"); the last few such copies are kept.
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    static constexpr int KEPT_DAMAGED_FILES = 5;
    static const WeakEncrypter::Key KEY;  // absent: the file is plain text

    // The record from the save file of `storage`'s folder, raised to the legacy level number if
    // that is higher. Never fails: a file that is missing or unreadable gives a fresh record
    // (logged; a damaged file is first moved aside, one that cannot be read stays and is not
    // saved over).
    static SaveData Load(mf::Storage& storage);
    // Rewrites the save file the record was loaded from; a failure is logged, not returned.
    // Does nothing for a record whose file could not be read at load.
    void Save() const;
    // Deletes the save file; a failure is logged.
    static void Delete(mf::Storage& storage);

    // The file Save() writes; empty for a record that was not loaded.
    const std::string& path() const { return path_; }
    // The file could not be read at load, so Save() leaves it alone.
    bool saveRefused() const { return saveRefused_; }

private:
    static std::string MakePath(const mf::Storage& storage);
    static SaveData ReadFile(const std::string& path);
    static void KeepDamagedFile(const std::string& path, const mf::Error& failure);

    std::string path_;
    bool saveRefused_ = false;
};

}  // namespace Orbel
