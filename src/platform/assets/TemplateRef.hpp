#pragma once
// An editor-set reference to another template by resource path ("Prefabs/Skins/Skin-0").
#include <string>

namespace mf {

struct TemplateRef {
    std::string path;

    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace mf
