#pragma once
// ab-export: the analytics of every install of an experiment folder in one place, in the layout
// MetricSql reads, for analyses that outgrow a folder of small stores:
//   - one SQLite store (installs, events, user_properties), on which MetricSql's queries run;
//   - the same rows as newline-delimited JSON, the shape a warehouse loads: events.ndjson and
//     user_properties.ndjson, one object a line, with the columns below as members.
// Columns of events (one row per stored event, in the install's own order):
//   install      TEXT     the install folder's name (install-0001)
//   seq          INTEGER  the event's position in its install, from 1
//   time         REAL     the event's clock, seconds
//   name         TEXT     the event name (level_start, level_end, ob_ad_complete, ...)
//   level_index  INTEGER  the "index" parameter when it is a whole number, else null
//   seconds      INTEGER  the "time" parameter (play time at a level start, race time at a level
//                         end) when it is a whole number, else null
//   placement    TEXT     the "placement" parameter of ad events, else null
//   params       TEXT     every parameter, as the JSON object the game stored
// Columns of user_properties: install TEXT, name TEXT, value TEXT (null: set with no value).
#include <optional>
#include <string>
#include <vector>

#include "InstallAnalytics.hpp"
#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct ExportSummary {
    size_t installs = 0, events = 0, properties = 0;
    std::vector<std::string> unreadable;  // stores left out, with the reason
};

class ExperimentExport {
public:
    // Reads every install folder of `experimentFolder` (as ab-report finds them).
    static ExperimentExport Load(const std::string& experimentFolder);

    // Writes the merged SQLite store; refuses to overwrite an existing file.
    std::optional<mf::Error> WriteDatabase(const std::string& path) const;
    // Writes events.ndjson and user_properties.ndjson into `folder` (created when missing);
    // refuses to overwrite existing files.
    std::optional<mf::Error> WriteNdjson(const std::string& folder) const;

    ExportSummary Summary() const;
    const std::vector<InstallAnalytics>& installs() const { return installs_; }

    // The install's name in the merged rows: its folder's last part.
    static std::string InstallName(const InstallAnalytics& install);

private:
    std::vector<InstallAnalytics> installs_;
    std::vector<std::string> unreadable_;
};

}  // namespace Marrowfen::Ab
