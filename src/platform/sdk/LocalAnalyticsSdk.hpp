#pragma once
// The analytics SDK the game ships with: everything the game sends is kept in a SQLite file in
// the data folder (see AnalyticsStore for the tables), in order, once collection is switched on.
// Names and values beyond what analytics services accept are treated as they treat them: an
// event with a bad name is dropped, a parameter with a bad name or past the 25th is dropped,
// long string values are cut, each with a warning. The dependency check answers what the run
// was told to answer (--analytics-deps), so that every branch of the caller can be reached.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/AnalyticsSdk.hpp"
#include "platform/sdk/AnalyticsStore.hpp"

namespace mf {

class MainThreadQueue;

// The answer the local dependency check gives: a status, or a faulted check.
struct DependencyCheckOutcome {
    DependencyStatus status = DependencyStatus::Available;
    bool faults = false;

    // "available", "disabled", "invalid", "missing", "permission", "updating",
    // "update-required", "other" or "throw"; nothing for other text.
    static std::optional<DependencyCheckOutcome> Parse(std::string_view text);
    static const char* Choices();
};

class LocalAnalyticsSdk : public AnalyticsSdk {
public:
    struct Settings {
        std::string databasePath;
        DependencyCheckOutcome dependencies;
        // The time stored with each event, in seconds.
        std::function<double()> clock;
    };

    LocalAnalyticsSdk(MainThreadQueue& mainThread, Settings settings);

    void CheckAndFixDependenciesAsync(DependencyContinuation continuation) override;
    Result<AnalyticsApp> DefaultInstance() override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::optional<std::string>& value) override;
    void Flush() override { store_.Flush(); }

    bool collectionEnabled() const { return collectionEnabled_; }

private:
    // The parameters as the stored JSON object, after the limits.
    std::string ParamsJson(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters) const;
    bool Accepts(const std::string& what) const;

    MainThreadQueue& mainThread_;
    Settings settings_;
    bool collectionEnabled_ = false;
    AnalyticsStore store_;
};

}  // namespace mf
