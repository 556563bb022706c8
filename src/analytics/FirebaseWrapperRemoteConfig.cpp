/*
 * Fetches the remote configuration, keeps it in memory and on disk, and answers typed look-ups
 * from it. A cache record and a fetch result both become a ConfigData and pass through
 * ApplyCachedRemoteConfigData, which rebuilds config_ and configIndex_ together; only a fetched
 * one is written back. The getters find an item through the index and parse its text on each call,
 * so no parsed value can outlive a change of configuration. The end of a fetch also starts
 * analytics, even when the fetch failed.
 */
#include "analytics/FirebaseWrapper.hpp"

#include "analytics/SafeText.hpp"
#include "persistence/FileWriter.hpp"
#include "persistence/JsonRecord.hpp"
#include "persistence/SaveDataPathUtil.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/device/Culture.hpp"
#include "platform/sdk/RemoteConfigService.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

// The remote-configuration half of FirebaseWrapper: fetch, apply, the cache file and the typed
// look-ups. The start-up and the analytics half are in FirebaseWrapper.cpp.

namespace Orbel {
namespace {

using mf::Log;

// Counted in characters, not bytes, so that a cut never splits a UTF-8 sequence.
constexpr size_t DUMP_VALUE_CHARACTERS = 32;

// Continuation bytes have the top bits 10. In "é" (C3 A9), A9 masks to 80 and is one; C3 masks to
// C0 and starts the character.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the first `characters` characters of UTF-8 text, or npos when the text
// is not longer than that.
size_t CutPoint(const std::string& text, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // Tested at the start of a character, so a text of exactly that length gives npos. For
        // "aéb" and 2 characters, "b" starts at byte 3 and the result is 3.
        if (count == characters) return i;
        ++count;
    }
    return std::string::npos;
}

// The second argument is the rest of the sentence, as CacheFault words it, without the full stop.
mf::Error CacheFormatError(const std::string& path, const std::string& what) {
    return mf::Error{"ArgumentException", "The remote-configuration cache " + path + " " + what + "."};
}

// What is wrong with a cache text that holds no record, in the words of the cache's own errors.
const char* CacheFault(const JsonRecord::Fault& fault) {
    switch (fault.kind) {
        case JsonRecord::Fault::Kind::NotJson:
            return "is not JSON";
        case JsonRecord::Fault::Kind::NotAnObject:
            return "has no \"items\" list";
        case JsonRecord::Fault::Kind::RequiredMember:
            break;
    }
    // "/items" itself is missing or not a list; anything below it is one of its items.
    if (fault.pointer == "/items") return "has no \"items\" list";
    return "has an item without a \"key\" and a \"stringValue\" text";
}

}  // namespace

// --- remote configuration -----------------------------------------------------------------------

void FirebaseWrapper::FetchRemoteConfig() {
    Log::Info("FirebaseRemoteConfig Fetch Start: time=" + TimeText());
    if (!remoteConfig_) {
        Log::Error("FirebaseManager: this engine has no remote-configuration SDK");
        remoteConfigInitializing_ = false;
        // Analytics waits only for the fetch to be over, so without an SDK to fetch from it starts
        // right away.
        StartAnalytics();
        return;
    }
    // An age of 0 accepts no stored fetch and asks the server again; otherwise a result up to
    // 43200 seconds (12 hours) old will do.
    remoteConfig_->FetchAsync(fetchForced_ ? 0.0 : FETCH_MINIMUM_CACHE_AGE_SECONDS,
                              Guarded([this] { OnFetchCompleted(); }));
}

void FirebaseWrapper::OnFetchCompleted() {
    mf::RemoteConfigFetchInfo info = remoteConfig_->Info();
    Log::Info("FirebaseRemoteConfig Fetched: time=" + TimeText() +
              " status=" + std::string(mf::LastFetchStatusName(info.lastFetchStatus)));
    if (info.lastFetchStatus == mf::LastFetchStatus::Success) {
        // Fetched values take effect only once activated, so this must come before the keys are
        // read.
        remoteConfig_->Activate();
        ApplyConfig(LoadFetchedRemoteConfig());
        remoteConfigReady_ = true;
    }
    // Cleared on failure too. The earlier configuration then stays in effect, and
    // remoteConfigReady_ is true only if it was before.
    remoteConfigInitializing_ = false;
    StartAnalytics();
}

FirebaseWrapper::ConfigData FirebaseWrapper::LoadFetchedRemoteConfig() {
    ConfigData data;
    Log::Info("Firebase RemoteConfig Fetched.");
    for (const std::string& key : remoteConfig_->Keys()) {
        auto value = remoteConfig_->GetString(key);
        if (!value) {
            Log::Exception(value.error());
            // One unreadable value costs only its own key, which then reads as absent; the other
            // keys are kept.
            continue;
        }
        data.items.emplace_back(key, *value);
    }
    return data;
}

// Replaces the whole configuration: a key missing from the new data is gone, not carried over.
// Clearing reportedKeys_ lets an unreadable value be reported again under the new configuration.
void FirebaseWrapper::ApplyCachedRemoteConfigData(const ConfigData& data) {
    config_.clear();
    configIndex_.clear();
    reportedKeys_.clear();
    for (const ConfigDataItem& item : data.items) {
        // The index holds positions in config_, so the size before the push is the new item's
        // place. Items a=1, b=2, a=3 give config_ a=3, b=2, with a at 0 and b at 1: the later
        // value takes the first one's place.
        auto [it, added] = configIndex_.emplace(item.key, config_.size());
        if (added) {
            config_.push_back(item);
        } else {
            Log::Warning("FirebaseManager: remote key " + SafeText::Escape(item.key) +
                         " appears twice; the later value is used");
            config_[it->second] = item;
        }
    }
}

void FirebaseWrapper::ApplyConfig(const ConfigData& data) {
    ApplyCachedRemoteConfigData(data);
    // The dump shows the data as received, repeated keys included, while SaveCache writes the
    // merged config_.
    DumpRemoteConfig(&data.items);
    SaveCache();
}

void FirebaseWrapper::SaveCache() {
    if (remoteConfigCachePath_.empty()) return;
    std::string text = JsonRecord::ToJson(ConfigData{false, config_}, JsonRecord::Layout::Indented);
    // The callback captures nothing, so it may run after this object is gone.
    fileWriter_.SaveAsync(remoteConfigCachePath_, text, [](std::optional<mf::Error> failure) {
        if (failure) Log::Error(failure->message);
    });
}

bool FirebaseWrapper::LoadCachedRemoteConfig() {
    if (remoteConfigCachePath_.empty()) return false;
    std::optional<ConfigData> record = LoadCachedRemoteConfig(remoteConfigCachePath_);
    if (!record) return false;
    // A record with an empty item list is applied as well and counts as loaded.
    ApplyCachedRemoteConfigData(*record);
    DumpRemoteConfig(&record->items);
    return true;
}

std::optional<FirebaseWrapper::ConfigData> FirebaseWrapper::LoadCachedRemoteConfig(const std::string& path) {
    auto text = mf::FileSystem::ReadAllText(path);
    if (!text) {
        const mf::Error& e = text.error();
        // A missing file is normal before the first save, so it gives only a warning.
        if (e.typeName == "FileNotFoundException" || e.typeName == "DirectoryNotFoundException")
            Log::Warning(e.message);
        else
            Log::Exception(e);
        return std::nullopt;
    }
    std::vector<std::string> unread;
    JsonRecord::Read<ConfigData> record = JsonRecord::FromJsonKeepingWhatReads<ConfigData>(*text, unread);
    if (!record) {
        Log::Exception(CacheFormatError(path, CacheFault(record.fault())));
        return std::nullopt;
    }
    // These members do not spoil the record: the rest of it is still used.
    if (!unread.empty()) {
        std::string members;
        for (const std::string& member : unread) members += (members.empty() ? "" : ", ") + member;
        Log::Warning("The remote-configuration cache " + path +
                     " has members that cannot be read; they take their defaults: " + members);
    }
    return *record;
}

std::string FirebaseWrapper::DumpRemoteConfigText(const std::vector<ConfigDataItem>* items) {
    std::string text = "[Fireabse.RemoteConfig]\n";
    // No list gives the heading alone.
    if (!items) return text;
    for (const ConfigDataItem& item : *items) {
        // Remote texts are escaped after the cut, so that they cannot begin a log line of their own.
        text += "\t" + SafeText::Escape(item.key) + " = ";
        size_t cut = CutPoint(item.stringValue, DUMP_VALUE_CHARACTERS);
        if (cut != std::string::npos)
            text += SafeText::Escape(item.stringValue.substr(0, cut)) + "...\n";
        else
            text += SafeText::Escape(item.stringValue) + "\n";
    }
    return text;
}

void FirebaseWrapper::DumpRemoteConfig(const std::vector<ConfigDataItem>* items) {
    Log::Info(DumpRemoteConfigText(items));
}

std::vector<FirebaseWrapper::ConfigDataItem> FirebaseWrapper::ConfigItems() const { return config_; }

void FirebaseWrapper::ReportUnreadable(const std::string& key, const char* kind) const {
    // Once per key and configuration: a getter read every frame must not flood the log.
    if (reportedKeys_.insert(key).second)
        Log::Warning("FirebaseManager: the remote value of " + SafeText::Escape(key) + " is not " + kind +
                     "; it reads as 0");
}

// The pointer lasts only until the next configuration is applied, which clears config_.
const FirebaseWrapper::ConfigDataItem* FirebaseWrapper::FindConfig(const std::string& key) const {
    auto it = configIndex_.find(key);
    return it == configIndex_.end() ? nullptr : &config_[it->second];
}

bool FirebaseWrapper::GetConfig(const std::string& key, int32_t& value) const {
    const ConfigDataItem* item = FindConfig(key);
    // Written before the look-up is judged, so the caller's value becomes 0 even when the key is
    // absent and the result is false.
    value = 0;
    if (!item) return false;
    if (auto parsed = mf::Culture::Current().ParseInt64(item->stringValue))
        value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*parsed)));
    else
        ReportUnreadable(key, "an integer");
    return true;
}

int32_t FirebaseWrapper::GetConfigInt(const std::string& key, int32_t defaultValue) const {
    int32_t value = 0;
    // The default serves only an absent key: with the text "abc" and a default of 5, the result is
    // 0.
    return GetConfig(key, value) ? value : defaultValue;
}

bool FirebaseWrapper::GetConfig(const std::string& key, float& value) const {
    const ConfigDataItem* item = FindConfig(key);
    value = 0;
    if (!item) return false;
    if (auto parsed = mf::Culture::Current().ParseFloat(item->stringValue))
        value = *parsed;
    else
        ReportUnreadable(key, "a number");
    return true;
}

float FirebaseWrapper::GetConfigFloat(const std::string& key, float defaultValue) const {
    float value = 0;
    return GetConfig(key, value) ? value : defaultValue;
}

bool FirebaseWrapper::GetConfig(const std::string& key, std::optional<std::string>& value) const {
    const ConfigDataItem* item = FindConfig(key);
    if (!item) {
        value.reset();
        return false;
    }
    value = item->stringValue;
    return true;
}

std::optional<std::string> FirebaseWrapper::GetConfigString(const std::string& key,
                                                            std::optional<std::string> defaultValue) const {
    std::optional<std::string> value;
    // A present but empty text is returned as it is, not replaced by the default.
    return GetConfig(key, value) ? value : defaultValue;
}

std::string FirebaseWrapper::MakeDefaultCachePath(const mf::Storage& storage) {
    return SaveDataPathUtil::MakeFullPath(storage, CACHE_FILE_NAME);
}

void FirebaseWrapper::DeleteCache(const std::string& path) {
    if (auto failure = mf::FileSystem::Delete(path)) Log::Exception(*failure);
}

// Removes the file only; the configuration in memory stays in effect, and the next successful
// fetch writes the file again.
void FirebaseWrapper::DeleteCache() { DeleteCache(remoteConfigCachePath_); }

// Needs no wrapper object. It builds the path as the constructor does by default, so a cache kept
// at a custom path is not touched.
void FirebaseWrapper::DeleteCacheDefaultPath(const mf::Storage& storage) { DeleteCache(MakeDefaultCachePath(storage)); }

}  // namespace Orbel
