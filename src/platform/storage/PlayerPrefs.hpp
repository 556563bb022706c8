#pragma once
// The player-preferences store: integers, floats and strings by key, kept in one JSON object of
// key to number or string (<data-dir>/prefs.json), read when the store opens. Changes are
// written back (atomically) by Save(), which the engine also calls at the end of any frame in
// which something changed. A damaged file is kept aside as prefs.json.damaged.<n>, not
// overwritten; a file that cannot be read is left as it is and that run saves nothing.
#include <map>
#include <string>
#include <variant>

namespace mf {

class PlayerPrefs {
public:
    PlayerPrefs() = default;  // in memory only, never saved
    explicit PlayerPrefs(std::string filePath);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    void Save();
    bool dirty() const { return dirty_; }
    const std::string& filePath() const { return path_; }

    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    static constexpr int KEPT_DAMAGED_FILES = 5;

private:
    using Value = std::variant<long long, double, std::string>;
    void Load();

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool saveRefused_ = false;  // the file could not be read
};

}  // namespace mf
