#pragma once
// Builds object trees from template nodes in two passes: first every object and component (so
// that every local id exists), then every component's fields, nested templates' own fields
// before the overrides of the template that nests them. It walks each template's prepared form
// (PreparedTemplate), so the members are checked and the placements decoded once per template,
// not once per build.
#include <memory>
#include <string>
#include <string_view>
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
    SceneObject* BuildRoot(const Template& t, const PreparedTemplate::Node& node, SceneObject* parent);
    IdScope& rootScope() { return *scopes_.front(); }
    // Reads every queued field list; true when nothing failed.
    bool ReadFields();
    const std::vector<AssetError>& errors() const { return errors_; }
    void LogErrors() const;

private:
    using Node = PreparedTemplate::Node;

    struct PendingFields {
        Component* component;
        const PreparedTemplate::Fields* fields;
        const std::string* file;
        const IdScope* scope;
        const std::string* typeName;
    };

    SceneObject* BuildNode(const Node& node, const std::string& file, SceneObject* parent, IdScope& scope);
    SceneObject* BuildNested(const Node& node, const std::string& file, SceneObject* parent, IdScope& scope);
    void ApplyPlacement(const PreparedTemplate::Placement& placement, SceneObject& o);
    void AddComponents(const Node& node, SceneObject& o, const std::string& file, const IdScope& scope);
    void AddChildren(const Node& node, SceneObject& o, const std::string& file, IdScope& scope);
    void ApplyOverrides(const Node& node, SceneObject& root, const std::string& file, const IdScope& scope);
    void RegisterId(const Node& node, SceneObject& o, IdScope& scope, const std::string& file);
    void Fail(const std::string& file, const std::string& pointer, std::string message);
    void Report(const std::optional<AssetError>& error) {
        if (error) errors_.push_back(*error);
    }
    void Report(const std::vector<AssetError>& errors) { errors_.insert(errors_.end(), errors.begin(), errors.end()); }

    Engine& engine_;
    std::vector<std::unique_ptr<IdScope>> scopes_;
    std::vector<PendingFields> pending_;
    std::vector<AssetError> errors_;
    std::vector<std::string_view> nesting_;  // template paths being built, against cycles
};

}  // namespace mf
