/*
 * Walks folders and reads SQLite databases so that tests can search the results. Tables, Cells and
 * Column each open their own read-only connection through Db, whose Query copies each cell into a
 * string, so results outlive the connection. Cells asks Tables for the names, then reads each
 * table one column at a time. A database that does not open, or a statement that does not prepare,
 * gives an empty result, which looks the same as having no rows.
 */
#include "security/LeftBehind.hpp"

#include <sqlite3.h>

#include "support/TempDir.hpp"

namespace mf::test {
namespace {

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::filesystem::path& path) {
        // SQLite usually hands back a handle even when opening fails, so it is closed before being
        // cleared. Without the create flag, a missing file stays missing.
        if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Db() { sqlite3_close(db); }

    // Rows of `sql`, each cell read by its byte count so that embedded NULs survive.
    std::vector<std::vector<std::string>> Query(const std::string& sql) const {
        std::vector<std::vector<std::string>> rows;
        if (!db) return rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The text is fetched before its size because fetching may convert the cell: the
                // integer 42 becomes "42", 2 bytes long. NULL gives a null pointer.
                const unsigned char* text = sqlite3_column_text(st, i);
                int bytes = sqlite3_column_bytes(st, i);
                row.emplace_back(text ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string());
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return rows;
    }
};

// Quotes an SQL identifier, doubling inner quotes: a"b becomes "a""b".
std::string QuoteName(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LeftBehind::Files(const std::filesystem::path& root) {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code ec;
    // An error on opening or advancing ends the walk quietly with what was found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            out.emplace_back(std::filesystem::relative(it->path(), root).string(), ReadFile(it->path()));
    return out;
}

std::set<std::string> LeftBehind::Tree(const std::filesystem::path& root) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.insert(std::filesystem::relative(it->path(), root).string());
    return out;
}

std::set<std::string> LeftBehind::Tables(const std::filesystem::path& database) {
    std::set<std::string> out;
    for (auto& row : Db(database).Query("SELECT name FROM sqlite_master WHERE type = 'table'")) out.insert(row[0]);
    return out;
}

std::vector<DatabaseCell> LeftBehind::Cells(const std::filesystem::path& database) {
    std::vector<DatabaseCell> out;
    Db db(database);
    for (const std::string& table : Tables(database)) {
        std::vector<std::string> columns;
        for (auto& row : db.Query("PRAGMA table_info(" + QuoteName(table) + ")")) columns.push_back(row[1]);
        for (const std::string& column : columns)
            for (auto& row : db.Query("SELECT " + QuoteName(column) + " FROM " + QuoteName(table)))
                out.push_back({table, column, row[0]});
    }
    return out;
}

std::vector<std::string> LeftBehind::Column(const std::filesystem::path& database, const std::string& table,
                                            const std::string& column, const std::string& where) {
    std::vector<std::string> out;
    std::string sql = "SELECT " + QuoteName(column) + " FROM " + QuoteName(table);
    // Unlike the quoted names, `where` is pasted in as raw SQL, so it must be a finished
    // condition.
    if (!where.empty()) sql += " WHERE " + where;
    sql += " ORDER BY rowid";
    for (auto& row : Db(database).Query(sql)) out.push_back(row[0]);
    return out;
}

}  // namespace mf::test
