#pragma once
// One run of the marrowfen executable on the headless host, with a data folder that can be
// shared by several runs (a second start resumes the first), and what it left behind: the log,
// the --report lines, the save file and the analytics database.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/FieldContext.hpp"
#include "support/TempDir.hpp"

namespace mf::test {

class GameRun {
public:
    explicit GameRun(const std::filesystem::path& dataDir) : dataDir_(dataDir) {}

    // Runs `seconds` of virtual time with seed 1 and the extra flags; the exit status.
    int Run(double seconds, const std::vector<std::string>& flags = {}, const std::string& name = "run") {
        log_ = dataDir_.parent_path() / (dataDir_.filename().string() + "-" + name + ".log");
        report_ = dataDir_.parent_path() / (dataDir_.filename().string() + "-" + name + ".report");
        std::ostringstream cmd;
        cmd << "SDL_AUDIODRIVER=dummy '" << MARROWFEN_EXE << "' --headless --seed 1 --seconds " << seconds
            << " --data-dir '" << dataDir_.string() << "' --report '" << report_.string() << "' --log-file '"
            << log_.string() << "'";
        for (const auto& f : flags) cmd << " '" << f << "'";
        cmd << " 2>/dev/null";
        int status = std::system(cmd.str().c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Log() const { return ReadFile(log_); }
    bool LogHas(const std::string& part) const { return Log().find(part) != std::string::npos; }
    std::string ReportText() const { return ReadFile(report_); }
    std::vector<Json> Report() const {
        std::vector<Json> rows;
        std::istringstream in(ReportText());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) rows.push_back(Json::parse(line));
        return rows;
    }
    std::vector<Json> Rows(const std::string& event) const {
        std::vector<Json> out;
        for (auto& r : Report())
            if (r["event"] == event) out.push_back(r);
        return out;
    }
    Json Save() const { return Json::parse(ReadFile(dataDir_ / "saveData.json")); }

    // "name params" of every stored analytics event, in order.
    std::vector<std::string> Events() const { return Query("SELECT name || ' ' || params FROM events ORDER BY id"); }
    std::vector<std::string> Properties() const {
        return Query("SELECT name || '=' || IFNULL(value, '<none>') FROM user_properties ORDER BY name");
    }

private:
    std::vector<std::string> Query(const char* sql) const {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        std::string path = (dataDir_ / "analytics.db").string();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    std::filesystem::path dataDir_;
    std::filesystem::path log_;
    std::filesystem::path report_;
};

}  // namespace mf::test
