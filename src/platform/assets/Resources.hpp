#pragma once
// The resources root (assets/): templates, text assets and settings assets by resource path.
// A resource path names a file under the root without its extension ("SecretConfig" is
// assets/SecretConfig.json, "Localization/ja" may be .json or .txt). Templates are the .json
// files under Prefabs/ and Scenes/. A missing resource is an absent value; a malformed one is
// an error in the log that names the file, the position and the field.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/assets/Fields.hpp"
#include "platform/assets/Template.hpp"
#include "platform/core/EngineModule.hpp"
#include "platform/core/Log.hpp"

namespace mf {

// Base of settings assets: a record of fields loaded from { "type": "Name", "fields": { ... } }.
class SettingsAsset {
public:
    virtual ~SettingsAsset() = default;
};

class Resources : public EngineModule {
public:
    explicit Resources(std::string root);

    const std::string& root() const { return root_; }
    // The file a resource path names, if there is one. A file once found is remembered until
    // ClearCache (a path with no file is looked for again every time).
    std::optional<std::string> FindFile(std::string_view path) const;
    // A template already read answers without a look at the disk (skins are asked for at every
    // level).
    bool Exists(std::string_view path) const { return templates_.contains(path) || FindFile(path).has_value(); }

    // Null when absent (silently) or malformed (logged).
    const Template* LoadTemplate(std::string_view path);
    // The same, with the reason when it failed: nothing for an absent template.
    std::optional<AssetError> TryLoadTemplate(std::string_view path, const Template** out);
    std::optional<std::string> LoadText(std::string_view path) const;

    template <class T>
    std::shared_ptr<T> LoadSettings(std::string_view path);

    // Forgets every parsed template and settings asset, so that changed files are read again.
    void ClearCache() {
        templates_.clear();
        settings_.clear();
        found_.clear();
    }

    // Resource paths of every template under the root, sorted.
    std::vector<std::string> AllTemplatePaths() const;

private:
    std::optional<AssetError> ParseJsonFile(const std::string& file, Json& out) const;

    std::optional<std::string> LookForFile(std::string_view path) const;  // FindFile on the disk
    std::string root_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    mutable std::map<std::string, std::string, std::less<>> found_;  // resource path -> its file
    std::map<std::string, std::shared_ptr<SettingsAsset>, std::less<>> settings_;
};

template <class T>
std::shared_ptr<T> Resources::LoadSettings(std::string_view path) {
    static_assert(std::is_base_of_v<SettingsAsset, T>, "settings assets derive from SettingsAsset");
    if (auto it = settings_.find(path); it != settings_.end()) return std::dynamic_pointer_cast<T>(it->second);
    auto file = FindFile(path);
    if (!file) return nullptr;
    Json doc;
    if (auto err = ParseJsonFile(*file, doc)) {
        Log::Error(err->ToString());
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    ReadContext ctx(*file, this, nullptr);
    if (!doc.is_object() || !doc.contains("fields")) {
        ctx.Fail("a settings asset is an object with \"type\" and \"fields\"");
    } else {
        ctx.SetBasePointer("/fields");
        const std::string owner = doc.value("type", std::string("settings"));
        FieldReader reader(doc["fields"], ctx, owner);
        asset->Fields(reader);
        reader.Finish();
    }
    if (ctx.failed()) {
        for (const auto& e : ctx.errors()) Log::Error(e.ToString());
        return nullptr;
    }
    settings_.emplace(std::string(path), asset);
    return asset;
}

}  // namespace mf
