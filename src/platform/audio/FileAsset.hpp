#pragma once
// An asset that is not audio: kept as its bytes, with a type name that follows its file kind.
#include <string>

#include "platform/audio/LoadedAsset.hpp"

namespace mf {

class FileAsset : public LoadedAsset {
public:
    FileAsset(std::string name, std::string typeName, std::string bytes)
        : LoadedAsset(std::move(name)), typeName_(std::move(typeName)), bytes_(std::move(bytes)) {}

    std::string_view TypeName() const override { return typeName_; }
    const std::string& bytes() const { return bytes_; }
    void Unload() override { std::string().swap(bytes_); }

    // "Texture2D" for .png, "Font" for .ttf, "GameObject" for templates, "TextAsset" otherwise.
    static std::string TypeNameFor(const std::string& resourcePath, const std::string& extension);

private:
    std::string typeName_;
    std::string bytes_;
};

}  // namespace mf
