// The save file as SaveData::Load reads it at boot, and the cipher it passes through, with and
// without a key. The input is the file's whole content.
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "FuzzSupport.hpp"
#include "persistence/JsonRecord.hpp"
#include "persistence/SaveData.hpp"
#include "persistence/WeakEncrypter.hpp"
#include "platform/core/Engine.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

using namespace mf::fuzz;
using Orbel::SaveData;
using Orbel::WeakEncrypter;

namespace {

// A key of multi-byte characters, longer than some inputs and shorter than others.
const WeakEncrypter::Key KEY = std::string("マロー fen");
constexpr int LEGACY_LEVEL = 3;

struct World {
    World() {
        SilenceLog();
        storage = std::make_unique<mf::Storage>(engine.mainThread(), ScratchPath("data"));
        // In memory only: the loader reads it and must never write it.
        storage->prefs().SetInt(SaveData::LEGACY_LEVEL_KEY, LEGACY_LEVEL);
        savePath = storage->MakeFullPath(SaveData::FILE_NAME);
        // Each input finds no copy kept before it, so its own copy is the first.
        damagedPath = savePath + SaveData::DAMAGED_SUFFIX + ".1";
    }
    mf::Engine engine;
    std::unique_ptr<mf::Storage> storage;
    std::string savePath;
    std::string damagedPath;
};

World& TheWorld() {
    static World world;
    return world;
}

bool SameRecord(const SaveData& a, const SaveData& b) {
    auto sameNumber = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return a.levelIndex == b.levelIndex && a.gemIndex == b.gemIndex && a.currentSkinIndex == b.currentSkinIndex &&
           a.surpriseSkinIndex == b.surpriseSkinIndex && a.gdprAccepted == b.gdprAccepted &&
           a.reviewRequested == b.reviewRequested && sameNumber(a.playTime, b.playTime) &&
           a.notificationDays == b.notificationDays;
}

void CheckLoad(World& w, std::string_view file) {
    WriteScratchFile(w.savePath, file);
    mf::FileSystem::Delete(w.damagedPath);
    SaveData record = SaveData::Load(*w.storage);
    if (record.levelIndex < LEGACY_LEVEL) Violation("the legacy level number was not applied");
    if (record.path() != w.savePath) Violation("the loaded record does not know its file");

    const bool damaged = mf::FileSystem::Exists(w.damagedPath);
    if (damaged) {
        // A file that is not wholly readable is kept aside whole, never lost.
        auto kept = mf::FileSystem::ReadAllBytes(w.damagedPath);
        if (!kept || *kept != file) Violation("the unreadable save file was not kept as it was");
        if (mf::FileSystem::Exists(w.savePath)) Violation("the unreadable save file is still in place");
    }
    // What was loaded, whole or in part, must survive the next save: it reads back the same.
    std::string text = Orbel::JsonRecord::ToJson(record);
    mf::Result<SaveData> again = Orbel::JsonRecord::FromJson<SaveData>(text);
    if (!again) Violation("a loaded record does not read back after saving: " + again.error().ToString());
    if (!SameRecord(record, *again)) Violation("a loaded record reads back different after saving: " + text);
}

void CheckCipher(World& w, std::string_view input) {
    WeakEncrypter::Bytes bytes(input.begin(), input.end());
    // Deciphering and enciphering again gives back the file byte for byte.
    if (auto text = WeakEncrypter::Decrypt(bytes, KEY)) {
        auto back = WeakEncrypter::Encrypt(*text, KEY);
        if (!back || *back != bytes) Violation("a keyed file does not encipher back to itself");
    }
    // Any text comes back from its enciphered form.
    auto enciphered = WeakEncrypter::Encrypt(input, KEY);
    if (!enciphered) Violation("enciphering with a non-empty key failed");
    auto text = WeakEncrypter::Decrypt(*enciphered, KEY);
    if (!text || *text != input) Violation("a text does not come back from its keyed form");
    // Unkeyed decoding is the bytes themselves once there are four of them.
    auto plain = WeakEncrypter::Decrypt(bytes, std::nullopt);
    if (plain.has_value() != (bytes.size() >= 4)) Violation("unkeyed decoding disagrees with the size rule");
    if (plain && *plain != input) Violation("unkeyed decoding changed the text");

    // The keyed record load over the same input as a keyed file.
    WriteScratchFile(w.savePath, input);
    std::optional<SaveData> record;
    auto failure = WeakEncrypter::Load(KEY, w.savePath, record);
    if (failure.has_value() == record.has_value()) Violation("a keyed load gave both or neither of a record and a failure");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    std::string_view input = AsText(data, size);
    CheckLoad(w, input);
    CheckCipher(w, input);
    return 0;
}
