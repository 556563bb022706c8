#pragma once
// Something loaded from the resources root by resource path, told apart by its type name
// ("AudioClip", "TextAsset", "Texture2D", ...), so that a caller that asked for a path can tell
// whether it got the kind of asset it wanted.
#include <string>
#include <string_view>

namespace mf {

class LoadedAsset {
public:
    explicit LoadedAsset(std::string name) : name_(std::move(name)) {}
    virtual ~LoadedAsset() = default;
    LoadedAsset(const LoadedAsset&) = delete;
    LoadedAsset& operator=(const LoadedAsset&) = delete;

    const std::string& name() const { return name_; }   // the file name without its extension
    virtual std::string_view TypeName() const = 0;
    // Frees what the asset holds; the object stays valid but empty.
    virtual void Unload() {}

private:
    std::string name_;
};

}  // namespace mf
