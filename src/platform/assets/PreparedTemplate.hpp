#pragma once
// A template's nodes checked and decoded once, for TemplateBuilder: which members are unknown,
// placements as values, component types looked up, and the JSON pointer of every place an error
// or a field list can come from. What depends on the scene being built (ids in use, nested
// templates, objects an override names, references) is left to the builder. Each error found
// here is kept with the step of the build that reports it, so that a build of the prepared form
// reports the same errors in the same order as a walk of the JSON would.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/FieldContext.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

struct ComponentType;
struct Template;

class PreparedTemplate {
public:
    // name, tag, active, position, rotation and scale of a node or an override, where given.
    struct Placement {
        std::optional<std::string> name, tag;
        std::optional<bool> active;
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
        std::optional<Vector3> scale;
        std::vector<AssetError> errors;  // values that did not read; the others still apply

        void ApplyTo(SceneObject& o) const;
    };

    // A component's "fields", read once the whole tree exists.
    struct Fields {
        const Json* json = nullptr;  // null: the component sets none
        std::string pointer;
    };

    struct Component {
        std::optional<AssetError> invalid;  // not an object with a "type": nothing else applies
        std::vector<AssetError> memberErrors;
        std::string typeName;
        std::string typePointer;
        const ComponentType* type = nullptr;  // null: not registered when prepared
        std::optional<bool> enabled;
        std::optional<AssetError> enabledError;
        Fields fields;
    };

    struct Override {
        std::optional<AssetError> invalid;
        std::vector<AssetError> memberErrors;
        std::string path;  // "" is the nested template's root
        std::string pathPointer;
        Placement placement;
        bool hasComponents = false;
        std::optional<AssetError> componentsError;
        std::vector<Component>
            components;  // only typeName, typePointer, enabled and fields are used
    };

    // Every walk over an object tree recurses (building, waking, cloning, destroying), so a file
    // nested thousands of levels deep would overflow the stack; editor data is a handful deep.
    static constexpr int MAX_OBJECT_DEPTH = 100;

    struct Node {
        std::string pointer;
        std::optional<AssetError> invalid;  // not a JSON object: nothing is built
        // MAX_OBJECT_DEPTH below the file's root: refused by the depth limit wherever it is built,
        // so nothing under it is prepared.
        bool beyondDepthLimit = false;
        std::vector<AssetError>
            memberErrors;  // unknown members, a bad generated note, stray overrides
        bool nested = false;
        std::optional<AssetError> templateError;  // a nested node whose template is not a path
        std::string templatePath;
        std::string templatePointer;
        Placement placement;
        std::optional<std::string> id;  // a valid id
        std::optional<AssetError> idError;
        std::string idPointer;
        std::optional<std::string>
            scopeName;  // any string id: how the nested template's ids are reached
        std::optional<AssetError> componentsError;
        std::vector<Component> components;
        std::optional<AssetError> childrenError;
        std::vector<Node> children;
        std::optional<AssetError> overridesError;
        std::vector<Override> overrides;
    };

    // The prepared form of a template (its root) or of a scene (its roots, when they are a list).
    static std::unique_ptr<const PreparedTemplate> Prepare(const Template& t);

    Node root;
    std::vector<Node> roots;
    size_t fieldLists =
        0;  // components and overrides with "fields", not counting nested templates'
};

}  // namespace mf
