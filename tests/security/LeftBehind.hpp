#pragma once
// What a run left behind on disk, read without trusting any of it: every file under a folder
// (bytes as they are), every cell of every table of an SQLite database (text with its
// embedded NULs kept), and the list of files in a tree, for before/after comparisons.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace mf::test {

struct DatabaseCell {
    std::string table;
    std::string column;
    std::string value;  // the cell's bytes; NULL cells read as empty
};

class LeftBehind {
public:
    // Path relative to `root` and bytes of every regular file below it.
    static std::vector<std::pair<std::string, std::string>> Files(const std::filesystem::path& root);
    // Every entry (files, folders, links) below `root`, as paths relative to it.
    static std::set<std::string> Tree(const std::filesystem::path& root);
    // Every cell of every table; empty when the file does not open as a database.
    static std::vector<DatabaseCell> Cells(const std::filesystem::path& database);
    // The names of the tables of the database.
    static std::set<std::string> Tables(const std::filesystem::path& database);
    // The rows of one column of one table, in rowid order.
    static std::vector<std::string> Column(const std::filesystem::path& database, const std::string& table,
                                           const std::string& column, const std::string& where = "");
};

}  // namespace mf::test
