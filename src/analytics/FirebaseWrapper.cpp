/*
 * Brings the two services up and feeds the analytics one. The constructor applies the cached
 * configuration, Initialize starts the dependency check, a good result starts the
 * remote-configuration fetch, and the end of that fetch calls StartAnalytics. Events and user
 * properties leave through TrySendFirebase, which sends nothing until analyticsReady_ is set and a
 * user-property record exists. A failed start clears the initializing flags but leaves
 * remoteConfigReady_ as the cache load set it.
 */
#include "analytics/FirebaseWrapper.hpp"

#include <cctype>
#include <exception>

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

// The start-up and analytics half of FirebaseWrapper; the remote-configuration half is in
// FirebaseWrapperRemoteConfig.cpp.

namespace Orbel {
namespace {

using mf::Log;

// The cast to unsigned char matters: std::tolower is undefined for a negative value, which a plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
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
    // An empty string still counts as present and is sent as text; without a string the integer
    // goes out widened to 64 bits.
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
    // An event whose parameters were all left out is still logged, with an empty array.
    sdk.LogEvent(*name, sdkParameters);
}

void FirebaseWrapper::UserProperty::Send(mf::AnalyticsSdk& sdk) {
    if (sent_) return;
    std::string text = "[FirebaseManager.UserProperty.Send]\n";
    for (const auto& [key, value] : pairs_) {
        sdk.SetUserProperty(key, value);
        // A property without a value reaches the SDK as none but shows in the log as empty text.
        text += "\t" + SafeText::Escape(key) + " = " + SafeText::Escape(value.value_or("")) + "\n";
    }
    sent_ = true;
    Log::Info(text);
}

// --- start-up and analytics -----------------------------------------------------------------------

FirebaseWrapper::FirebaseWrapper(mf::Engine& engine, FileWriter& fileWriter,
                                 std::optional<std::string> remoteConfigCachePath)
    : engine_(engine),
      analytics_(mf::AnalyticsService::Find(engine)),
      remoteConfig_(mf::RemoteConfigService::Find(engine)),
      fileWriter_(fileWriter) {
    // The path must be settled before LoadCachedRemoteConfig runs below, since that reads
    // remoteConfigCachePath_ and gives up when it is empty.
    if (remoteConfigCachePath && !remoteConfigCachePath->empty()) {
        remoteConfigCachePath_ = *remoteConfigCachePath;
    } else if (auto* storage = engine.FindModule<mf::Storage>()) {
        remoteConfigCachePath_ = MakeDefaultCachePath(*storage);
    } else {
        Log::Error("FirebaseManager: this engine has no data folder; the remote configuration is not cached");
    }
    // Raised here rather than in Initialize, so that AddEvent already queues events sent in
    // between.
    analyticsInitializing_ = true;
    remoteConfigInitializing_ = true;
    Log::Info("FirebaseManager() time=" + TimeText());
    // A readable cache makes the configuration usable at once. The fetch still runs later and may
    // replace it.
    if (LoadCachedRemoteConfig()) {
        remoteConfigReady_ = true;
        remoteConfigInitializing_ = false;
    }
}

// Destroying alive_ expires the weak pointers in the Guarded continuations, so a completion that
// arrives later does nothing.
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
        // Counts as ready although nothing is fetched: the getters answer from the cached
        // configuration, or with their defaults.
        remoteConfigReady_ = true;
    } else if (!analytics_) {
        Log::Error("FirebaseManager: this engine has no analytics SDK");
        FailInitialization();
    } else {
        analytics_->CheckAndFixDependenciesAsync(
            Guarded([this](const mf::AnalyticsSdk::DependencyCheckResult& r) { OnDependencyCheckCompleted(r); }));
    }
    // Must follow the branches above. Where they cleared analyticsInitializing_, AddEvent discards
    // this event; while the check is pending, it is queued.
    AddEvent(EventType::AppOpen);
}

void FirebaseWrapper::OnDependencyCheckCompleted(const mf::AnalyticsSdk::DependencyCheckResult& result) {
    try {
        // The app instance is examined before the check's own result, so when both failed only the
        // instance's error is logged.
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

// With analyticsReady_ still false, AddEvent turns away every event after this. A cached
// configuration stays in effect.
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
    // Reached also when a region is known but does not match: region US with language
    // ChineseSimplified gives true.
    return app.systemLanguage == mf::SystemLanguage::Chinese ||
           app.systemLanguage == mf::SystemLanguage::ChineseSimplified;
}

void FirebaseWrapper::AddEvent(EventType eventType, std::vector<Param> parameters) {
    // Neither starting nor started means the service will not take events, so they are dropped
    // instead of piling up in the queue.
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
    // The new record starts unsent, so once analytics is ready each call sends its properties,
    // even when they equal the previous ones.
    userProperty_.emplace(std::move(pairs));
    TrySendFirebase();
}

// Runs when the fetch ends, whether or not it succeeded, and also when there is no
// remote-configuration SDK. Collection is enabled before the flag is set and the waiting queue is
// flushed.
void FirebaseWrapper::StartAnalytics() {
    if (analytics_) analytics_->SetAnalyticsCollectionEnabled(true);
    analyticsReady_ = analytics_ != nullptr;
    TrySendFirebase();
}

void FirebaseWrapper::TrySendFirebase() {
    if (!analyticsReady_) return;
    if (!userProperty_) return;
    // Properties go out before the queued events, so that these are logged with the properties
    // already set.
    if (!userProperty_->Sent()) userProperty_->Send(*analytics_);
    while (!eventQueue_.empty()) {
        // The event leaves the queue before it is sent, so a nested call could not send it a
        // second time.
        Event event = std::move(eventQueue_.front());
        eventQueue_.pop_front();
        event.Send(*analytics_);
    }
}

}  // namespace Orbel
