#pragma once
// The player's whole durable progress: one small record in "saveData.json" in the persistent-data
// folder. The service container loads it once at boot and shares that one instance; whoever
// changes a field calls Save(), which rewrites the whole file at once.
//
// The file is the record as compact JSON, members in declaration order. It passes through the
// save-file cipher with no key, so it is plain text and every save logs the cipher's no-key
// warning. Saves replace the file atomically, so a crash or a power cut mid-save leaves the last
// good file; a file that exists but cannot be read back is kept aside before anything overwrites it.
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
    // A file that cannot be read back is kept under its name with this suffix.
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    static const WeakEncrypter::Key KEY;  // absent: the file is plain text

    // The record from the save file of `storage`'s folder, raised to the legacy level number if
    // that is higher. Never fails: a file that is missing or unreadable gives a fresh record
    // (logged; an unreadable file is first moved aside).
    static SaveData Load(mf::Storage& storage);
    // Rewrites the save file the record was loaded from; a failure is logged, not returned.
    void Save() const;
    // Deletes the save file; a failure is logged.
    static void Delete(mf::Storage& storage);

    // The file Save() writes; empty for a record that was not loaded.
    const std::string& path() const { return path_; }

private:
    static std::string MakePath(const mf::Storage& storage);
    static void KeepDamagedFile(const std::string& path, const mf::Error& failure);

    std::string path_;
};

}  // namespace Orbel
