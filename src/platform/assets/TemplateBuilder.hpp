#pragma once
// Builds object trees from template nodes in two passes: first every object and component (so
// that every local id exists), then every component's fields, nested templates' own fields
// before the overrides of the template that nests them.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/FieldContext.hpp"
#include "platform/assets/Template.hpp"

namespace mf {

class Engine;
class SceneObject;
class Component;

class TemplateBuilder {
public:
    explicit TemplateBuilder(Engine& engine);

    // Builds one node (and what it nests) under `parent`; null when the node itself is unusable.
    SceneObject* BuildRoot(const Template& t, const Json& node, const std::string& pointer, SceneObject* parent);
    IdScope& rootScope() { return *scopes_.front(); }
    // Reads every queued field list; true when nothing failed.
    bool ReadFields();
    const std::vector<AssetError>& errors() const { return errors_; }
    void LogErrors() const;

private:
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string file;
        std::string pointer;
        const IdScope* scope;
        std::string typeName;
    };

    SceneObject* BuildNode(const Json& node, const std::string& file, const std::string& pointer,
                           SceneObject* parent, IdScope& scope);
    SceneObject* BuildNested(const Json& node, const std::string& file, const std::string& pointer,
                             SceneObject* parent, IdScope& scope);
    void ApplyPlacement(const Json& node, SceneObject& o, const std::string& file, const std::string& pointer);
    void AddComponents(const Json& list, SceneObject& o, const std::string& file, const std::string& pointer,
                       const IdScope& scope);
    void AddChildren(const Json& list, SceneObject& o, const std::string& file, const std::string& pointer,
                     IdScope& scope);
    void ApplyOverrides(const Json& list, SceneObject& root, const std::string& file, const std::string& pointer,
                        const IdScope& scope);
    void RegisterId(const Json& node, SceneObject& o, IdScope& scope, const std::string& file,
                    const std::string& pointer);
    void Fail(const std::string& file, const std::string& pointer, std::string message);

    Engine& engine_;
    std::vector<std::unique_ptr<IdScope>> scopes_;
    std::vector<PendingFields> pending_;
    std::vector<AssetError> errors_;
    std::vector<std::string> nesting_;  // template paths being built, against cycles
};

}  // namespace mf
