/*
 * Appends a record for each SDK call to one list, which CallsOf filters and Transcript renders as
 * text. The dependency check is also answered: its continuation is posted to the main thread queue
 * at once, or held until CompleteDependencyCheck posts it.
 */
#include "platform/sdk/FakeAnalyticsSdk.hpp"

#include "platform/core/MainThreadQueue.hpp"

namespace mf {

void FakeAnalyticsSdk::CompleteDependencyCheck() {
    auto held = std::move(held_);
    // Leaves the list empty for certain after the move, so a second call posts no continuation
    // again.
    held_.clear();
    // Each task takes its own copy of the result, so a test that changes dependencyResult
    // afterwards does not alter answers already posted.
    for (auto& continuation : held)
        mainThread_.Post([continuation = std::move(continuation), result = dependencyResult] { continuation(result); });
}

std::vector<FakeAnalyticsSdk::Call> FakeAnalyticsSdk::CallsOf(CallKind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.kind == kind) out.push_back(c);
    return out;
}

std::vector<std::string> FakeAnalyticsSdk::Transcript() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) {
        switch (c.kind) {
            case CallKind::CheckDependencies: out.push_back("check"); break;
            case CallKind::DefaultInstance: out.push_back("app"); break;
            case CallKind::SetCollectionEnabled: out.push_back(c.enabled ? "collection:on" : "collection:off"); break;
            case CallKind::LogEvent: out.push_back("event:" + c.name); break;
            case CallKind::SetUserProperty:
                // An empty value still gets its equals sign, "property:x=", which keeps it
                // distinct from a cleared property, "property:x".
                out.push_back("property:" + c.name + (c.value ? "=" + *c.value : std::string()));
                break;
        }
    }
    return out;
}

void FakeAnalyticsSdk::CheckAndFixDependenciesAsync(DependencyContinuation continuation) {
    calls_.push_back({CallKind::CheckDependencies, {}, {}, {}});
    // The check is recorded even without a continuation, but nothing is queued, since calling an
    // empty std::function throws.
    if (!continuation) return;
    if (holdDependencyCheck) {
        held_.push_back(std::move(continuation));
        return;
    }
    mainThread_.Post([continuation = std::move(continuation), result = dependencyResult] { continuation(result); });
}

Result<AnalyticsApp> FakeAnalyticsSdk::DefaultInstance() {
    calls_.push_back({CallKind::DefaultInstance, {}, {}, {}});
    if (defaultInstanceError) return *defaultInstanceError;
    return AnalyticsApp{"fake"};
}

void FakeAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    calls_.push_back({CallKind::SetCollectionEnabled, {}, {}, {}, enabled});
}

void FakeAnalyticsSdk::LogEvent(const std::string& name) { calls_.push_back({CallKind::LogEvent, name, {}, {}}); }

void FakeAnalyticsSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // An empty list is still recorded as present, whereas the overload without parameters leaves
    // the field unset; Transcript shows both alike.
    calls_.push_back({CallKind::LogEvent, name, parameters, {}});
}

void FakeAnalyticsSdk::SetUserProperty(const std::string& name, const std::optional<std::string>& value) {
    calls_.push_back({CallKind::SetUserProperty, name, {}, value});
}

}  // namespace mf
