#pragma once
// What one install's analytics store holds, read back from its analytics.db (the events in the
// order they were stored, and the user properties), for tools that look at many installs at
// once. The file is opened read-only, so a report never changes an install's data.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct AnalyticsEvent {
    double time = 0;
    std::string name;
    nlohmann::json params;  // always an object; a damaged params text reads as an empty one
};

struct InstallAnalytics {
    std::string folder;  // the install's data folder
    std::vector<AnalyticsEvent> events;
    std::map<std::string, std::optional<std::string>> userProperties;  // none: set with no value
    int damagedParams = 0;  // events whose params text was not a JSON object

    // Reads `folder`/analytics.db. A missing file, a file that is not such a store, or one that
    // cannot be read gives an error naming the file.
    static mf::Result<InstallAnalytics> Load(const std::string& folder);

    // The value of a user property; none when it is absent or was set with no value.
    std::optional<std::string> Property(const std::string& name) const;
};

}  // namespace Marrowfen::Ab
