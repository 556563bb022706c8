#pragma once
// The analytics SDK as the game's analytics front uses it: an asynchronous dependency check, the
// default app instance, the collection switch, events with string and integer parameters, user
// properties, and the SDK's predefined event and parameter names. Implementations: the local
// store the game ships with (LocalAnalyticsSdk) and a fake that tests script (FakeAnalyticsSdk).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Result.hpp"

namespace mf {

// What the dependency check found. Only Available lets the SDK run.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

struct AnalyticsApp {
    std::string name;
};

// One event parameter: a name and a string or an integer value.
struct AnalyticsParameter {
    AnalyticsParameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    AnalyticsParameter(std::string name, int64_t value) : name(std::move(name)), value(value) {}

    bool IsString() const { return std::holds_alternative<std::string>(value); }
    bool operator==(const AnalyticsParameter&) const = default;

    std::string name;
    std::variant<std::string, int64_t> value;
};

class AnalyticsSdk {
public:
    // The SDK's predefined names.
    static constexpr const char* EVENT_APP_OPEN = "app_open";
    static constexpr const char* EVENT_LEVEL_START = "level_start";
    static constexpr const char* EVENT_LEVEL_END = "level_end";
    static constexpr const char* PARAMETER_LEVEL_NAME = "level_name";
    static constexpr const char* PARAMETER_INDEX = "index";

    // The status of the check, or the failure of the check itself (the task faulted).
    using DependencyCheckResult = Result<DependencyStatus>;
    using DependencyContinuation = std::function<void(const DependencyCheckResult&)>;

    virtual ~AnalyticsSdk() = default;

    // Checks (and on a phone would repair) what the SDK needs. The continuation runs on the
    // main thread in a later frame, never inside this call.
    virtual void CheckAndFixDependenciesAsync(DependencyContinuation continuation) = 0;
    // The default app instance; a failure when the SDK cannot make one.
    virtual Result<AnalyticsApp> DefaultInstance() = 0;
    // Nothing is collected until this is switched on.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    // A missing value clears the property.
    virtual void SetUserProperty(const std::string& name, const std::optional<std::string>& value) = 0;

    // Blocks until everything logged so far is stored.
    virtual void Flush() {}
};

}  // namespace mf
