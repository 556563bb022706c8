/*
 * Picks an asset's type name from its file extension, and for .json from its folder too.
 */
#include "platform/audio/FileAsset.hpp"

#include <algorithm>
#include <cctype>

namespace mf {

std::string FileAsset::TypeNameFor(const std::string& resourcePath, const std::string& extension) {
    std::string ext = extension;
    // Works on a copy, so ".PNG" matches; the folder test below stays case-sensitive, and
    // "prefabs/a.json" is a TextAsset.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga" || ext == ".bmp") return "Texture2D";
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") return "Font";
    if (ext == ".json" && (resourcePath.starts_with("Prefabs/") || resourcePath.starts_with("Scenes/")))
        return "GameObject";
    return "TextAsset";
}

}  // namespace mf
