#pragma once
// An analytics SDK for tests: records every call in order and answers the dependency check as
// scripted, on the main thread in a later frame (or when the test releases it).
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdk.hpp"

namespace mf {

class MainThreadQueue;

class FakeAnalyticsSdk : public AnalyticsSdk {
public:
    enum class CallKind { CheckDependencies, DefaultInstance, SetCollectionEnabled, LogEvent, SetUserProperty };

    struct Call {
        CallKind kind;
        std::string name;                                          // event or property name
        std::optional<std::vector<AnalyticsParameter>> parameters; // LogEvent with an array
        std::optional<std::string> value;                          // property value
        bool enabled = false;                                      // SetCollectionEnabled
    };

    explicit FakeAnalyticsSdk(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

    // --- script ---
    DependencyCheckResult dependencyResult{DependencyStatus::Available};
    // Holds continuations until CompleteDependencyCheck instead of posting them at once.
    bool holdDependencyCheck = false;
    std::optional<Error> defaultInstanceError;
    // Posts every held continuation with the current dependencyResult.
    void CompleteDependencyCheck();

    // --- record ---
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> CallsOf(CallKind kind) const;
    // "event:NAME", "property:NAME=VALUE" (or "property:NAME" for none), "collection:on"/"off",
    // "check", "app": every call in order, for comparing sequences.
    std::vector<std::string> Transcript() const;
    void ClearCalls() { calls_.clear(); }

    void CheckAndFixDependenciesAsync(DependencyContinuation continuation) override;
    Result<AnalyticsApp> DefaultInstance() override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::optional<std::string>& value) override;

private:
    MainThreadQueue& mainThread_;
    std::vector<Call> calls_;
    std::vector<DependencyContinuation> held_;
};

}  // namespace mf
