#pragma once
// The single front through which the game talks to the analytics service and the
// remote-configuration service. Analytics half: readiness flags, the China switch that turns
// both services off, the dependency check, a queue that holds events until the service may take
// them (after analytics has started and the first user properties are set), and the user
// properties. Remote-configuration half: the configuration in effect, read from the cache file
// at construction, replaced by each successful fetch and written back to the cache file, and
// typed getters with defaults. Nothing here reports an error to its caller: it logs and degrades.
//
// Main thread only. The SDKs are the ones put on the engine (AnalyticsService,
// RemoteConfigService); their completions arrive on the main thread in later frames.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/assets/FieldPresence.hpp"
#include "platform/sdk/AnalyticsSdk.hpp"

namespace mf {
struct Application;
class Engine;
class RemoteConfigSdk;
class Storage;
}  // namespace mf

namespace Orbel {

class FileWriter;

class FirebaseWrapper {
public:
    static constexpr const char* CACHE_FILE_NAME = "orbel_firebase_manager_cache.json";
    static constexpr double FETCH_MINIMUM_CACHE_AGE_SECONDS = 12 * 60 * 60;

    enum class EventType : int32_t { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };

    // An event parameter: a predefined or custom name, and a string or an integer value (the
    // string when one is present).
    struct Param {
        enum class Type : int32_t { LevelName = 0, Index = 1, Custom = 2 };

        Param(Type type, int32_t value) : type(type), intValue(value) {}
        Param(Type type, std::string value) : type(type), stringValue(std::move(value)) {}
        Param(std::string customName, int32_t value)
            : type(Type::Custom), customName(std::move(customName)), intValue(value) {}
        Param(std::string customName, std::string value)
            : type(Type::Custom), customName(std::move(customName)), stringValue(std::move(value)) {}

        // The SDK's parameter; nothing when the parameter has no name to send under.
        std::optional<mf::AnalyticsParameter> CreateFirebaseParameter() const;

        Type type;
        std::optional<std::string> customName;
        std::optional<std::string> stringValue;
        int32_t intValue = 0;
    };

    struct Event {
        Event(EventType type, std::vector<Param> parameters) : type(type), parameters(std::move(parameters)) {}
        Event(std::optional<std::string> customName, std::vector<Param> parameters)
            : type(EventType::Custom), customName(std::move(customName)), parameters(std::move(parameters)) {}

        // Logs the event with the SDK; nothing when it has no name to send under.
        void Send(mf::AnalyticsSdk& sdk) const;

        EventType type;
        std::optional<std::string> customName;
        std::vector<Param> parameters;
    };

    using PropertyPairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // The latest user properties, sent at most once.
    class UserProperty {
    public:
        explicit UserProperty(PropertyPairs pairs) : pairs_(std::move(pairs)) {}
        bool Sent() const { return sent_; }
        const PropertyPairs& pairs() const { return pairs_; }
        void Send(mf::AnalyticsSdk& sdk);

    private:
        bool sent_ = false;
        PropertyPairs pairs_;
    };

    // One remote value, as the cache file holds it.
    struct ConfigDataItem {
        ConfigDataItem() = default;
        ConfigDataItem(std::string key, std::string value) : key(std::move(key)), stringValue(std::move(value)) {}
        bool operator==(const ConfigDataItem&) const = default;

        std::string key;
        std::string stringValue;

        template <class V>
        void Fields(V& v) {
            v("key", key, mf::Required);
            v("stringValue", stringValue, mf::Required);
        }
    };

    // The cache file's record: {"overrideEnabled": false, "items": [{"key": …, "stringValue": …}…]}.
    // "overrideEnabled" is read like any other member and has no effect; every save writes false.
    struct ConfigData {
        bool overrideEnabled = false;
        std::vector<ConfigDataItem> items;

        template <class V>
        void Fields(V& v) {
            v("overrideEnabled", overrideEnabled);
            v("items", items, mf::Required);
        }
    };

    // A cache path that is none or empty selects the default file in the data folder.
    FirebaseWrapper(mf::Engine& engine, FileWriter& fileWriter,
                    std::optional<std::string> remoteConfigCachePath = std::nullopt);
    ~FirebaseWrapper();
    FirebaseWrapper(const FirebaseWrapper&) = delete;
    FirebaseWrapper& operator=(const FirebaseWrapper&) = delete;

    // Starts both services; the boot calls it once with false.
    void Initialize(bool fetchForced);

    void AddEvent(EventType eventType, std::vector<Param> parameters = {});
    void AddEvent(std::optional<std::string> customEventName, std::vector<Param> parameters = {});
    // The event "ob_error" with the one string parameter "arg".
    void AddErrorEvent(const std::string& message);
    // Replaces the pending user properties (a record never sent is dropped) and tries to send.
    void SetUserProperty(PropertyPairs pairs);

    bool AnalyticsInitializing() const { return analyticsInitializing_; }
    bool RemoteConfigInitializing() const { return remoteConfigInitializing_; }
    bool AnalyticsReady() const { return analyticsReady_; }
    bool RemoteConfigReady() const { return remoteConfigReady_; }

    // A present key whose text does not parse reads 0, not the default. Integers are read as a
    // 64-bit decimal and keep their low 32 bits; numbers follow the device's culture.
    bool GetConfig(const std::string& key, int32_t& value) const;
    int32_t GetConfigInt(const std::string& key, int32_t defaultValue) const;
    bool GetConfig(const std::string& key, float& value) const;
    float GetConfigFloat(const std::string& key, float defaultValue) const;
    bool GetConfig(const std::string& key, std::optional<std::string>& value) const;
    std::optional<std::string> GetConfigString(const std::string& key,
                                               std::optional<std::string> defaultValue) const;

    // The configuration in effect, in its order.
    std::vector<ConfigDataItem> ConfigItems() const;
    const std::string& remoteConfigCachePath() const { return remoteConfigCachePath_; }

    void DeleteCache();
    static void DeleteCacheDefaultPath(const mf::Storage& storage);
    static std::string MakeDefaultCachePath(const mf::Storage& storage);

    // Whether the device is in China, where neither service may be used: the region's
    // three-letter code is CHN or its two-letter code CN (in any case), or else the system
    // language is Chinese or ChineseSimplified (ChineseTraditional does not count).
    static bool IsInChina(const mf::Application& app);

    // The diagnostic dump of a configuration; values over 32 characters are cut.
    static std::string DumpRemoteConfigText(const std::vector<ConfigDataItem>* items);

    // The cache record in a file; nothing (with the reason logged) when it cannot be read.
    static std::optional<ConfigData> LoadCachedRemoteConfig(const std::string& path);

private:
    void OnDependencyCheckCompleted(const mf::AnalyticsSdk::DependencyCheckResult& result);
    void FailInitialization();
    void StartAnalytics();
    void TrySendFirebase();

    void FetchRemoteConfig();
    void OnFetchCompleted();
    ConfigData LoadFetchedRemoteConfig();
    void ApplyConfig(const ConfigData& data);
    void ApplyCachedRemoteConfigData(const ConfigData& data);
    void SaveCache();
    bool LoadCachedRemoteConfig();
    static void DumpRemoteConfig(const std::vector<ConfigDataItem>* items);
    static void DeleteCache(const std::string& path);
    const ConfigDataItem* FindConfig(const std::string& key) const;
    void ReportUnreadable(const std::string& key, const char* kind) const;
    std::string TimeText() const;
    // Wraps a continuation so that it does nothing once this object is gone.
    template <class F>
    auto Guarded(F f) {
        std::weak_ptr<bool> alive = alive_;
        return [alive, f = std::move(f)](auto&&... args) {
            if (alive.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

    mf::Engine& engine_;
    mf::AnalyticsSdk* analytics_;
    mf::RemoteConfigSdk* remoteConfig_;

    bool analyticsInitializing_ = false;
    bool remoteConfigInitializing_ = false;
    bool analyticsReady_ = false;
    bool remoteConfigReady_ = false;
    std::string remoteConfigCachePath_;
    std::deque<Event> eventQueue_;
    std::optional<UserProperty> userProperty_;
    // The configuration in effect in its order (the order of the cache file and of the fetch),
    // with an index by key.
    std::vector<ConfigDataItem> config_;
    std::unordered_map<std::string, size_t> configIndex_;
    mutable std::unordered_set<std::string> reportedKeys_;
    bool fetchForced_ = false;
    FileWriter& fileWriter_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Orbel
