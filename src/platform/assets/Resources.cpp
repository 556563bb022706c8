/*
 * Turns resource paths into files under the root and loads templates and text from them. Lookups
 * go through FindFile, which remembers hits in found_; parsed templates are kept in templates_,
 * which owns them. Parse failures come back as AssetError values carrying the file and, where
 * known, the position, and the callers decide whether to log them.
 */
#include "platform/assets/Resources.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/storage/FileSystem.hpp"

namespace mf {
namespace fs = std::filesystem;

Resources::Resources(std::string root) : root_(std::move(root)) {}

std::optional<std::string> Resources::FindFile(std::string_view path) const {
    if (auto it = found_.find(path); it != found_.end()) return it->second;
    std::optional<std::string> file = LookForFile(path);
    // Only hits are stored, so a file added later is found without clearing the cache.
    if (file) found_.emplace(std::string(path), *file);
    return file;
}

std::optional<std::string> Resources::LookForFile(std::string_view path) const {
    // A leading slash would make the path absolute, and joining it would discard root_. Any ".."
    // is refused, even inside a name such as "a..b".
    if (path.empty() || path.find("..") != std::string_view::npos || path.front() == '/') return std::nullopt;
    fs::path full = fs::path(root_) / std::string(path);
    std::error_code ec;
    if (fs::is_regular_file(full, ec)) return full.string();
    fs::path folder = full.parent_path();
    // The whole last part is compared with each entry's stem, so "a.b" finds "a.b.json".
    std::string stem = full.filename().string();
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    // Any extension; .json first, then the others in name order, so the choice is stable.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().stem() == stem) found.push_back(entry.path());
    if (found.empty()) return std::nullopt;
    // With ja.txt and ja.json present, ja.json wins; with ja.csv and ja.txt, ja.csv does.
    // Directory order is unspecified, so without the sort the choice could vary.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        bool aj = a.extension() == ".json", bj = b.extension() == ".json";
        return aj != bj ? aj : a < b;
    });
    return found.front().string();
}

static std::pair<int, int> LineAndColumn(const std::string& text, size_t byte) {
    int line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

std::optional<AssetError> Resources::ParseJsonFile(const std::string& file, Json& out) const {
    auto bytes = FileSystem::ReadAllBytes(file);
    if (!bytes) return AssetError{file, "", bytes.error().ToString()};
    try {
        out = Json::parse(*bytes);
    } catch (const Json::parse_error& e) {
        // The parser's byte position counts from 1, so one is taken off to get an index; 0 is kept
        // as it is because the unsigned subtraction would wrap.
        auto [line, col] = LineAndColumn(*bytes, e.byte == 0 ? 0 : e.byte - 1);
        std::string what = e.what();
        // Drops the library's bracketed prefix; that prefix spells "parse_error" with an
        // underscore, so it does not match.
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        return AssetError{file, "line " + std::to_string(line) + ", column " + std::to_string(col), what};
    } catch (const Json::exception& e) {
        // A number beyond a double's range ("1e400") is refused as out_of_range, which carries
        // no position; uncaught it would end the program.
        std::string what = e.what();
        if (auto p = what.find("] "); what.starts_with("[json.exception.") && p != std::string::npos)
            what = what.substr(p + 2);
        return AssetError{file, "", what};
    }
    return std::nullopt;
}

// There are three outcomes: a template in *out, an error, or neither when the file is absent.
// Failures are not cached, so a malformed file is parsed again at the next request. The pointer
// stays valid until ClearCache, since later loads do not move the Template.
std::optional<AssetError> Resources::TryLoadTemplate(std::string_view path, const Template** out) {
    *out = nullptr;
    if (auto it = templates_.find(path); it != templates_.end()) {
        *out = it->second.get();
        return std::nullopt;
    }
    auto file = FindFile(path);
    if (!file) return std::nullopt;
    auto t = std::make_unique<Template>();
    t->path = std::string(path);
    t->file = *file;
    if (auto err = ParseJsonFile(*file, t->doc)) return err;
    if (!t->doc.is_object()) return AssetError{*file, "", "a template is a JSON object"};
    *out = t.get();
    templates_.emplace(std::string(path), std::move(t));
    return std::nullopt;
}

const Template* Resources::LoadTemplate(std::string_view path) {
    const Template* t = nullptr;
    if (auto err = TryLoadTemplate(path, &t)) {
        Log::Error(err->ToString());
        return nullptr;
    }
    return t;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto file = FindFile(path);
    if (!file) return std::nullopt;
    auto bytes = FileSystem::ReadAllBytes(*file);
    if (!bytes) {
        Log::Error("cannot read " + *file + ": " + bytes.error().ToString());
        return std::nullopt;
    }
    return std::move(*bytes);
}

std::vector<std::string> Resources::AllTemplatePaths() const {
    std::vector<std::string> out;
    for (const char* folder : {"Prefabs", "Scenes"}) {
        fs::path base = fs::path(root_) / folder;
        std::error_code ec;
        if (!fs::is_directory(base, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(base, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            // "Prefabs/Course/Pool.json" under the root becomes "Prefabs/Course/Pool", with
            // forward slashes on every platform, which is the form LoadTemplate takes.
            fs::path rel = fs::relative(entry.path(), root_);
            rel.replace_extension();
            out.push_back(rel.generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace mf
