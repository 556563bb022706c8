#include "analytics/FirebaseWrapper.hpp"

#include <cctype>
#include <exception>
#include <nlohmann/json.hpp>

#include "analytics/SafeText.hpp"
#include "persistence/FileWriter.hpp"
#include "persistence/SaveDataPathUtil.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/device/Culture.hpp"
#include "platform/device/DeviceRegion.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/RemoteConfigService.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

namespace Orbel {
namespace {

using Json = nlohmann::ordered_json;
using mf::Log;

constexpr size_t DUMP_VALUE_CHARACTERS = 32;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the first `characters` characters of UTF-8 text, or npos when the text
// is not longer than that.
size_t CutPoint(const std::string& text, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        if (count == characters) return i;
        ++count;
    }
    return std::string::npos;
}

mf::Error CacheFormatError(const std::string& path, const std::string& what) {
    return mf::Error{"ArgumentException", "The remote-configuration cache " + path + " " + what + "."};
}

}  // namespace

// --- records ------------------------------------------------------------------------------------

std::optional<mf::AnalyticsParameter> FirebaseWrapper::Param::CreateFirebaseParameter() const {
    std::optional<std::string> name;
    switch (type) {
        case Type::Custom: name = customName; break;
        case Type::Index: name = mf::AnalyticsSdk::PARAMETER_INDEX; break;
        case Type::LevelName: name = mf::AnalyticsSdk::PARAMETER_LEVEL_NAME; break;
    }
    if (!name) return std::nullopt;
    if (stringValue) return mf::AnalyticsParameter(*name, *stringValue);
    return mf::AnalyticsParameter(*name, static_cast<int64_t>(intValue));
}

void FirebaseWrapper::Event::Send(mf::AnalyticsSdk& sdk) const {
    std::optional<std::string> name;
    switch (type) {
        case EventType::AppOpen: name = mf::AnalyticsSdk::EVENT_APP_OPEN; break;
        case EventType::LevelStart: name = mf::AnalyticsSdk::EVENT_LEVEL_START; break;
        case EventType::LevelEnd: name = mf::AnalyticsSdk::EVENT_LEVEL_END; break;
        case EventType::Custom: name = customName; break;
        default: return;
    }
    if (!name) return;
    if (parameters.empty()) {
        sdk.LogEvent(*name);
        return;
    }
    std::vector<mf::AnalyticsParameter> sdkParameters;
    sdkParameters.reserve(parameters.size());
    for (const Param& p : parameters) {
        // The SDK takes no empty slot in its array: a parameter without a name is left out.
        if (auto sdkParameter = p.CreateFirebaseParameter())
            sdkParameters.push_back(std::move(*sdkParameter));
        else
            Log::Warning("FirebaseManager: a parameter of event " + *name + " has no name and is left out");
    }
    sdk.LogEvent(*name, sdkParameters);
}

void FirebaseWrapper::UserProperty::Send(mf::AnalyticsSdk& sdk) {
    if (sent_) return;
    std::string text = "[FirebaseManager.UserProperty.Send]\n";
    for (const auto& [key, value] : pairs_) {
        sdk.SetUserProperty(key, value);
        text += "\t" + SafeText::Escape(key) + " = " + SafeText::Escape(value.value_or("")) + "\n";
    }
    sent_ = true;
    Log::Info(text);
}

// --- start-up and analytics -----------------------------------------------------------------------

template <class F>
auto FirebaseWrapper::Guarded(F f) {
    std::weak_ptr<bool> alive = alive_;
    return [alive, f = std::move(f)](auto&&... args) {
        if (alive.lock()) f(std::forward<decltype(args)>(args)...);
    };
}

FirebaseWrapper::FirebaseWrapper(mf::Engine& engine, FileWriter& fileWriter,
                                 std::optional<std::string> remoteConfigCachePath)
    : engine_(engine),
      analytics_(mf::AnalyticsService::Find(engine)),
      remoteConfig_(mf::RemoteConfigService::Find(engine)),
      fileWriter_(fileWriter) {
    if (remoteConfigCachePath && !remoteConfigCachePath->empty()) {
        remoteConfigCachePath_ = *remoteConfigCachePath;
    } else if (auto* storage = engine.FindModule<mf::Storage>()) {
        remoteConfigCachePath_ = MakeDefaultCachePath(*storage);
    } else {
        Log::Error("FirebaseManager: this engine has no data folder; the remote configuration is not cached");
    }
    analyticsInitializing_ = true;
    remoteConfigInitializing_ = true;
    Log::Info("FirebaseManager() time=" + TimeText());
    if (LoadCachedRemoteConfig()) {
        remoteConfigReady_ = true;
        remoteConfigInitializing_ = false;
    }
}

FirebaseWrapper::~FirebaseWrapper() = default;

std::string FirebaseWrapper::TimeText() const {
    return mf::FormatNumber(static_cast<float>(engine_.time().RealtimeSinceStartup()));
}

void FirebaseWrapper::Initialize(bool fetchForced) {
    fetchForced_ = fetchForced;
    if (IsInChina(engine_.application())) {
        Log::Info("FirebaseManager() IsInChina() == true. skip all.");
        analyticsInitializing_ = false;
        remoteConfigInitializing_ = false;
        remoteConfigReady_ = true;
    } else if (!analytics_) {
        Log::Error("FirebaseManager: this engine has no analytics SDK");
        FailInitialization();
    } else {
        analytics_->CheckAndFixDependenciesAsync(
            Guarded([this](const mf::AnalyticsSdk::DependencyCheckResult& r) { OnDependencyCheckCompleted(r); }));
    }
    AddEvent(EventType::AppOpen);
}

void FirebaseWrapper::OnDependencyCheckCompleted(const mf::AnalyticsSdk::DependencyCheckResult& result) {
    try {
        auto app = analytics_->DefaultInstance();
        if (!app) {
            Log::Exception(app.error());
            FailInitialization();
            return;
        }
        if (!result) {
            Log::Exception(result.error());
            FailInitialization();
            return;
        }
        std::string status(mf::DependencyStatusName(*result));
        Log::Info("FirebaseApp.CheckAndFixDependenciesAsync End: time=" + TimeText() + " Status=" + status);
        analyticsInitializing_ = false;
        if (*result != mf::DependencyStatus::Available) {
            Log::Error("Firebase Dependencies error: " + status);
            // No fetch will come: the configuration in effect now (cached or none) is the one
            // for this run, so it counts as settled and the boot can go on.
            remoteConfigInitializing_ = false;
            return;
        }
        FetchRemoteConfig();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
        FailInitialization();
    }
}

void FirebaseWrapper::FailInitialization() {
    analyticsInitializing_ = false;
    remoteConfigInitializing_ = false;
}

bool FirebaseWrapper::IsInChina(const mf::Application& app) {
    if (auto region = mf::DeviceRegion::Current(app)) {
        Log::Info("\tRegion: " + region->displayName);
        if (Lower(region->threeLetterISORegionName) == "chn" || Lower(region->twoLetterISORegionName) == "cn")
            return true;
    }
    return app.systemLanguage == mf::SystemLanguage::Chinese ||
           app.systemLanguage == mf::SystemLanguage::ChineseSimplified;
}

void FirebaseWrapper::AddEvent(EventType eventType, std::vector<Param> parameters) {
    if (!analyticsInitializing_ && !analyticsReady_) return;
    eventQueue_.emplace_back(eventType, std::move(parameters));
    TrySendFirebase();
}

void FirebaseWrapper::AddEvent(std::optional<std::string> customEventName, std::vector<Param> parameters) {
    if (!analyticsInitializing_ && !analyticsReady_) return;
    eventQueue_.emplace_back(std::move(customEventName), std::move(parameters));
    TrySendFirebase();
}

void FirebaseWrapper::AddErrorEvent(const std::string& message) {
    AddEvent(std::optional<std::string>("ob_error"), {Param("arg", message)});
}

void FirebaseWrapper::SetUserProperty(PropertyPairs pairs) {
    userProperty_.emplace(std::move(pairs));
    TrySendFirebase();
}

void FirebaseWrapper::StartAnalytics() {
    if (analytics_) analytics_->SetAnalyticsCollectionEnabled(true);
    analyticsReady_ = analytics_ != nullptr;
    TrySendFirebase();
}

void FirebaseWrapper::TrySendFirebase() {
    if (!analyticsReady_) return;
    if (!userProperty_) return;
    if (!userProperty_->Sent()) userProperty_->Send(*analytics_);
    while (!eventQueue_.empty()) {
        Event event = std::move(eventQueue_.front());
        eventQueue_.pop_front();
        event.Send(*analytics_);
    }
}

// --- remote configuration -----------------------------------------------------------------------

void FirebaseWrapper::FetchRemoteConfig() {
    Log::Info("FirebaseRemoteConfig Fetch Start: time=" + TimeText());
    if (!remoteConfig_) {
        Log::Error("FirebaseManager: this engine has no remote-configuration SDK");
        remoteConfigInitializing_ = false;
        StartAnalytics();
        return;
    }
    remoteConfig_->FetchAsync(fetchForced_ ? 0.0 : FETCH_MINIMUM_CACHE_AGE_SECONDS,
                              Guarded([this] { OnFetchCompleted(); }));
}

void FirebaseWrapper::OnFetchCompleted() {
    mf::RemoteConfigFetchInfo info = remoteConfig_->Info();
    Log::Info("FirebaseRemoteConfig Fetched: time=" + TimeText() +
              " status=" + std::string(mf::LastFetchStatusName(info.lastFetchStatus)));
    if (info.lastFetchStatus == mf::LastFetchStatus::Success) {
        remoteConfig_->Activate();
        ApplyConfig(LoadFetchedRemoteConfig());
        remoteConfigReady_ = true;
    }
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
            continue;
        }
        data.items.emplace_back(key, *value);
    }
    return data;
}

void FirebaseWrapper::ApplyCachedRemoteConfigData(const ConfigData& data) {
    config_.clear();
    configIndex_.clear();
    reportedKeys_.clear();
    for (const ConfigDataItem& item : data.items) {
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
    DumpRemoteConfig(&data.items);
    SaveCache();
}

void FirebaseWrapper::SaveCache() {
    if (remoteConfigCachePath_.empty()) return;
    Json items = Json::array();
    for (const ConfigDataItem& item : config_) items.push_back(Json{{"key", item.key}, {"stringValue", item.stringValue}});
    Json doc{{"overrideEnabled", false}, {"items", std::move(items)}};
    std::string text = doc.dump(4, ' ', false, Json::error_handler_t::replace);
    fileWriter_.SaveAsync(remoteConfigCachePath_, text, [](std::optional<mf::Error> failure) {
        if (failure) Log::Error(failure->message);
    });
}

bool FirebaseWrapper::LoadCachedRemoteConfig() {
    if (remoteConfigCachePath_.empty()) return false;
    std::optional<ConfigData> record = LoadCachedRemoteConfig(remoteConfigCachePath_);
    if (!record) return false;
    ApplyCachedRemoteConfigData(*record);
    DumpRemoteConfig(&record->items);
    return true;
}

std::optional<FirebaseWrapper::ConfigData> FirebaseWrapper::LoadCachedRemoteConfig(const std::string& path) {
    auto text = mf::FileSystem::ReadAllText(path);
    if (!text) {
        const mf::Error& e = text.error();
        if (e.typeName == "FileNotFoundException" || e.typeName == "DirectoryNotFoundException")
            Log::Warning(e.message);
        else
            Log::Exception(e);
        return std::nullopt;
    }
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Exception(CacheFormatError(path, "is not JSON"));
        return std::nullopt;
    }
    auto items = doc.is_object() ? doc.find("items") : doc.end();
    if (!doc.is_object() || items == doc.end() || !items->is_array()) {
        Log::Exception(CacheFormatError(path, "has no \"items\" list"));
        return std::nullopt;
    }
    ConfigData data;
    // "overrideEnabled" is read like any other member and has no effect.
    auto flag = doc.find("overrideEnabled");
    data.overrideEnabled = flag != doc.end() && flag->is_boolean() && flag->get<bool>();
    for (const Json& item : *items) {
        auto key = item.is_object() ? item.find("key") : item.end();
        auto value = item.is_object() ? item.find("stringValue") : item.end();
        if (!item.is_object() || key == item.end() || !key->is_string() || value == item.end() || !value->is_string()) {
            Log::Exception(CacheFormatError(path, "has an item without a \"key\" and a \"stringValue\" text"));
            return std::nullopt;
        }
        data.items.emplace_back(key->get<std::string>(), value->get<std::string>());
    }
    return data;
}

std::string FirebaseWrapper::DumpRemoteConfigText(const std::vector<ConfigDataItem>* items) {
    std::string text = "[Fireabse.RemoteConfig]\n";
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

const FirebaseWrapper::ConfigDataItem* FirebaseWrapper::FindConfig(const std::string& key) const {
    auto it = configIndex_.find(key);
    return it == configIndex_.end() ? nullptr : &config_[it->second];
}

bool FirebaseWrapper::GetConfig(const std::string& key, int32_t& value) const {
    const ConfigDataItem* item = FindConfig(key);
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
    return GetConfig(key, value) ? value : defaultValue;
}

std::string FirebaseWrapper::MakeDefaultCachePath(const mf::Storage& storage) {
    return SaveDataPathUtil::MakeFullPath(storage, CACHE_FILE_NAME);
}

void FirebaseWrapper::DeleteCache(const std::string& path) {
    if (auto failure = mf::FileSystem::Delete(path)) Log::Exception(*failure);
}

void FirebaseWrapper::DeleteCache() { DeleteCache(remoteConfigCachePath_); }

void FirebaseWrapper::DeleteCacheDefaultPath(const mf::Storage& storage) { DeleteCache(MakeDefaultCachePath(storage)); }

}  // namespace Orbel
