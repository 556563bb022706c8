/*
 * Keeps preferences in a map that the constructor fills from disk and Save writes back whole.
 * Setters touch only the map and raise dirty_, which Storage::OnFrameEnd polls to decide when to
 * call Save. Load decides what later saves may do: a missing file means an empty start, a
 * malformed one is moved aside first, and an unreadable one sets saveRefused_, which blocks
 * writing for the life of the object.
 */
#include "platform/storage/PlayerPrefs.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/core/PrintableText.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {

PlayerPrefs::PlayerPrefs(std::string filePath) : path_(std::move(filePath)) { Load(); }

void PlayerPrefs::Load() {
    auto bytes = FileSystem::ReadAllBytes(path_);
    if (!bytes) {
        const std::string& kind = bytes.error().typeName;
        // No file yet is the normal first start: the map stays empty and saving stays allowed.
        if (kind == "FileNotFoundException" || kind == "DirectoryNotFoundException") return;
        // Its values may be intact: the file stays as it is and this run does not write over it.
        saveRefused_ = true;
        Log::Error("PlayerPrefs: cannot read " + path_ + ": " + bytes.error().ToString() +
                   "; the file is left as it is and this run's preferences are not saved");
        return;
    }
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json doc = nlohmann::json::parse(*bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Result<std::string> kept = FileSystem::KeepAside(path_, DAMAGED_SUFFIX, KEPT_DAMAGED_FILES);
        Log::Error("PlayerPrefs: " + path_ + " is not a JSON object; " +
                   (kept ? "kept it as " + *kept : "could not keep it aside (" + kept.error().ToString() + ")") +
                   " and started with empty preferences");
        return;
    }
    for (auto& [key, v] : doc.items()) {
        // Integers are tested first because is_number is also true for them; in the other order
        // they would be stored as doubles and GetInt would return its default.
        if (v.is_number_integer()) values_[key] = v.get<long long>();
        else if (v.is_number()) values_[key] = v.get<double>();
        else if (v.is_string()) values_[key] = v.get<std::string>();
        else Log::Warning("PlayerPrefs: ignoring key '" + PrintableText::Escape(key) + "' of " + path_ + ": not a number or string");
    }
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<long long>(&it->second)) return static_cast<int>(*i);
    return defaultValue;
}

// The stored type must match: a key last set with SetInt gives the default here. A whole float
// survives a save, since 2 is written as 2.0 and read back as a double.
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* d = std::get_if<double>(&it->second)) return static_cast<float>(*d);
    return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    values_[key] = static_cast<long long>(value);
    dirty_ = true;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    values_[key] = static_cast<double>(value);
    dirty_ = true;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    // Deleting an absent key leaves dirty_ alone, so it causes no write.
    if (values_.erase(key)) dirty_ = true;
}
void PlayerPrefs::DeleteAll() {
    // Tested before clear, which would make the map look empty every time.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

void PlayerPrefs::Save() {
    // Cleared even when nothing gets written, so a refused or failing save is not repeated each
    // frame; the next change raises it again.
    dirty_ = false;
    if (path_.empty() || saveRefused_) return;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    // Named entries, not structured bindings: clang 14 cannot capture a binding in a lambda.
    for (const auto& entry : values_) std::visit([&](const auto& x) { doc[entry.first] = x; }, entry.second);
    if (auto err = FileSystem::WriteAllBytesAtomic(path_, doc.dump()))
        Log::Error("PlayerPrefs: cannot save " + path_ + ": " + err->ToString());
}

}  // namespace mf
