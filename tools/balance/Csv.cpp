/*
 * Collects rows as strings and joins them into one comma-separated text, quoting fields as it
 * goes; WriteOutput is a separate helper that puts finished text into a file.
 */
#include "balance/Csv.hpp"

#include <cstdio>

#include "platform/storage/FileSystem.hpp"

namespace balance {

Csv::Csv(std::vector<std::string> header) : header_(std::move(header)) {}

void Csv::AddRow(std::vector<std::string> row) {
    // Short rows gain empty cells, so callers may pass just the leading columns; surplus cells are
    // dropped.
    row.resize(header_.size());
    rows_.push_back(std::move(row));
}

std::string Csv::Field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string out = "\"";
    for (char c : value) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string Csv::Seconds(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", seconds);
    return buf;
}

std::string Csv::Text() const {
    std::string out;
    auto line = [&out](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + Field(fields[i]);
        out += "\n";
    };
    line(header_);
    for (const auto& r : rows_) line(r);
    return out;
}

bool WriteOutput(const std::string& dir, const std::string& name, const std::string& text) {
    std::string path = mf::FileSystem::Combine(dir, name);
    if (auto err = mf::FileSystem::WriteAllBytes(path, text)) {
        std::fprintf(stderr, "balance: cannot write %s: %s %s\n", path.c_str(), err->typeName.c_str(), err->message.c_str());
        return false;
    }
    return true;
}

}  // namespace balance
