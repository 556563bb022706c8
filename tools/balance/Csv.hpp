#pragma once
// Comma-separated tables as spreadsheets read them: one header row, fields quoted only when
// they hold a comma, a quote or a line break.
#include <string>
#include <vector>

namespace balance {

class Csv {
public:
    explicit Csv(std::vector<std::string> header);
    void AddRow(std::vector<std::string> row);  // padded or cut to the header's width
    std::string Text() const;
    size_t rows() const { return rows_.size(); }

    static std::string Field(const std::string& value);
    // Seconds with two decimals; "DNF" for a run that did not finish.
    static std::string Seconds(double seconds);

private:
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

// Writes `text` to `dir`/`name`; false (and a message on stderr) when that fails.
bool WriteOutput(const std::string& dir, const std::string& name, const std::string& text);

}  // namespace balance
