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
#include <memory>
#include <string>

#include "platform/assets/FieldContext.hpp"
#include "platform/assets/PreparedTemplate.hpp"

namespace mf {

struct Template {
    Template() = default;
    Template(std::string path, std::string file, Json doc)
        : path(std::move(path)), file(std::move(file)), doc(std::move(doc)) {}
    Template(const Template& other) : path(other.path), file(other.file), doc(other.doc) {}
    Template(Template&&) = default;
    Template& operator=(Template&&) = default;
    Template& operator=(const Template& other) {
        path = other.path;
        file = other.file;
        doc = other.doc;
        prepared_.reset();
        return *this;
    }

    std::string path;  // resource path, "Prefabs/Core"
    std::string file;  // the file it was read from
    Json doc;

    bool IsScene() const { return doc.is_object() && doc.contains("roots"); }
    // The checked and decoded form that every build of this template walks, made from `doc` at
    // the first build: `doc` is not changed after that (a copy prepares its own).
    const PreparedTemplate& Prepared() const {
        if (!prepared_) prepared_ = PreparedTemplate::Prepare(*this);
        return *prepared_;
    }

private:
    mutable std::unique_ptr<const PreparedTemplate> prepared_;
};

}  // namespace mf
