/*
 * Checks analytics events and user properties against the service limits and hands what remains to
 * the SQLite store. Both kinds of call first pass Accepts, then a name check, and then have long
 * strings cut before they reach store_. Event parameters are turned into one JSON text on the way.
 * Collection starts switched off, and what arrives in that state is dropped with a warning, not
 * held back for later. The dependency check does no checking: it posts the configured outcome to
 * the main thread's queue.
 */
#include "platform/sdk/LocalAnalyticsSdk.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/sdk/AnalyticsLimits.hpp"

namespace mf {
namespace {

// The texts Parse takes for a plain status. Choices lists the same words by hand, so a new entry
// has to be added there too.
constexpr std::pair<std::string_view, DependencyStatus> kOutcomes[] = {
    {"available", DependencyStatus::Available},
    {"disabled", DependencyStatus::UnavailableDisabled},
    {"invalid", DependencyStatus::UnavailableInvalid},
    {"missing", DependencyStatus::UnavailableMissing},
    {"permission", DependencyStatus::UnavailablePermission},
    {"updating", DependencyStatus::UnavailableUpdating},
    {"update-required", DependencyStatus::UnavailableUpdateRequired},
    {"other", DependencyStatus::UnavailableOther},
};

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

std::optional<DependencyCheckOutcome> DependencyCheckOutcome::Parse(std::string_view text) {
    // The status is only a filler here: the dependency check looks at faults first and then never
    // reads it.
    if (text == "throw") return DependencyCheckOutcome{DependencyStatus::Available, true};
    for (const auto& [name, status] : kOutcomes)
        if (name == text) return DependencyCheckOutcome{status, false};
    return std::nullopt;
}

const char* DependencyCheckOutcome::Choices() {
    return "available, disabled, invalid, missing, permission, updating, update-required, other or throw";
}

// settings_ is declared before store_, so it is already filled when store_ takes the path from it.
// The path is read from the member because the parameter has been moved from by then.
LocalAnalyticsSdk::LocalAnalyticsSdk(MainThreadQueue& mainThread, Settings settings)
    : mainThread_(mainThread), settings_(std::move(settings)), store_(mainThread, settings_.databasePath) {}

void LocalAnalyticsSdk::CheckAndFixDependenciesAsync(DependencyContinuation continuation) {
    if (!continuation) return;
    DependencyCheckOutcome outcome = settings_.dependencies;
    // The task carries its own copies of the continuation and the outcome and does not touch this
    // object, so it stays valid if the SDK is destroyed before the queue runs it.
    mainThread_.Post([continuation = std::move(continuation), outcome] {
        if (outcome.faults)
            continuation(Error{"InitializationException", "the dependency check failed (--analytics-deps throw)"});
        else
            continuation(outcome.status);
    });
}

Result<AnalyticsApp> LocalAnalyticsSdk::DefaultInstance() { return AnalyticsApp{"default"}; }

void LocalAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }

// Answers whether collection is on and logs the refusal itself, so callers just return on false.
bool LocalAnalyticsSdk::Accepts(const std::string& what) const {
    if (!collectionEnabled_) Log::Warning("analytics: collection is off; " + what + " is not stored");
    return collectionEnabled_;
}

void LocalAnalyticsSdk::LogEvent(const std::string& name) { LogEvent(name, {}); }

void LocalAnalyticsSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!Accepts("event " + Quote(name))) return;
    if (!AnalyticsLimits::IsValidName(name, AnalyticsLimits::MAX_EVENT_NAME)) {
        Log::Warning("analytics: event name " + Quote(name) +
                     " is not 1 to 40 letters, digits or underscores starting with a letter; the event is dropped");
        return;
    }
    // Without a clock every event is stored with time 0.
    double time = settings_.clock ? settings_.clock() : 0.0;
    store_.AddEvent(time, name, ParamsJson(name, parameters));
}

std::string LocalAnalyticsSdk::ParamsJson(const std::string& eventName,
                                          const std::vector<AnalyticsParameter>& parameters) const {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Only warns; the loop bound below does the dropping.
    if (parameters.size() > AnalyticsLimits::MAX_PARAMETERS)
        Log::Warning("analytics: event " + Quote(eventName) + " has " + std::to_string(parameters.size()) +
                     " parameters; the ones after the first 25 are dropped");
    // The limit counts positions, not stored parameters, so a badly named one still uses up a
    // place. With 27 differently named parameters of which the third has a bad name, the loop
    // visits 25 and stores 24.
    for (size_t i = 0; i < parameters.size() && i < AnalyticsLimits::MAX_PARAMETERS; ++i) {
        const AnalyticsParameter& p = parameters[i];
        if (!AnalyticsLimits::IsValidName(p.name, AnalyticsLimits::MAX_PARAMETER_NAME)) {
            Log::Warning("analytics: parameter name " + Quote(p.name) + " of event " + Quote(eventName) +
                         " is not 1 to 40 letters, digits or underscores starting with a letter; it is dropped");
            continue;
        }
        if (!p.IsString()) {
            // Assigning by name means that a repeated name keeps its first place in the object but
            // takes the last value.
            params[p.name] = std::get<int64_t>(p.value);
            continue;
        }
        const std::string& text = std::get<std::string>(p.value);
        // Length is measured with CharacterCount, not with the string's byte size, and Cut is
        // given the same limit.
        if (AnalyticsLimits::CharacterCount(text) > AnalyticsLimits::MAX_STRING_VALUE) {
            Log::Warning("analytics: value of parameter " + Quote(p.name) + " of event " + Quote(eventName) +
                         " is longer than 100 characters; it is cut");
            params[p.name] = AnalyticsLimits::Cut(text, AnalyticsLimits::MAX_STRING_VALUE);
        } else {
            params[p.name] = text;
        }
    }
    // Text that is not UTF-8 is stored with replacement characters rather than lost.
    return params.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalyticsSdk::SetUserProperty(const std::string& name, const std::optional<std::string>& value) {
    if (!Accepts("user property " + Quote(name))) return;
    if (!AnalyticsLimits::IsValidName(name, AnalyticsLimits::MAX_USER_PROPERTY_NAME)) {
        Log::Warning("analytics: user property name " + Quote(name) +
                     " is not 1 to 24 letters, digits or underscores starting with a letter; it is dropped");
        return;
    }
    // An absent value is passed on to the store as absent, which keeps it distinct from an empty
    // string.
    std::optional<std::string> stored = value;
    if (value && AnalyticsLimits::CharacterCount(*value) > AnalyticsLimits::MAX_USER_PROPERTY_VALUE) {
        Log::Warning("analytics: value of user property " + Quote(name) + " is longer than 36 characters; it is cut");
        stored = AnalyticsLimits::Cut(*value, AnalyticsLimits::MAX_USER_PROPERTY_VALUE);
    }
    store_.SetUserProperty(name, std::move(stored));
}

}  // namespace mf
