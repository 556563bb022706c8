#pragma once
// A parsed template file: the editor data of one object tree (or of a scene's roots).
//   { "name": "PlayerSet", "id": "set", "tag": "Player", "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "PlayerObj", "enabled": true, "fields": { ... } } ],
//     "children": [ ... ] }
// A node may instead nest another template: { "template": "Prefabs/Course/Pool", "id": "pool",
// "position": [...], "components": [...extra...], "children": [...extra...],
// "overrides": [ { "path": "Water", "active": false, "components": [ { "type": "T", "fields": {...} } ] } ] }
// A scene file holds { "roots": [ node, ... ] }; its roots share one set of ids.
#include <string>

#include "platform/assets/FieldContext.hpp"

namespace mf {

struct Template {
    std::string path;  // resource path, "Prefabs/Core"
    std::string file;  // the file it was read from
    Json doc;

    bool IsScene() const { return doc.is_object() && doc.contains("roots"); }
};

}  // namespace mf
