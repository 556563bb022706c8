#include "platform/assets/TemplateBuilder.hpp"

#include <set>

#include "platform/assets/Fields.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"

namespace mf {
namespace {

const std::set<std::string, std::less<>> kNodeKeys = {"name", "id", "tag", "active", "position", "rotation",
                                                      "scale", "components", "children", "template", "overrides"};
const std::set<std::string, std::less<>> kOverrideKeys = {"path", "name", "tag", "active", "position",
                                                          "rotation", "scale", "components"};

// A file written by a tool says so in this member of its root object, e.g.
//   { "generated": "written by tools/content/make_levels.py: ...", "name": "Level-01", ... }
constexpr const char* kGeneratedKey = "generated";

std::string Join(const std::string& pointer, const std::string& step) { return pointer + "/" + step; }

// Every walk over an object tree recurses (building, waking, cloning, destroying), so a file
// nested thousands of levels deep would overflow the stack; editor data is a handful deep.
constexpr int kMaxObjectDepth = 100;

int Depth(const SceneObject* o) {
    int depth = 0;
    for (; o; o = o->parent()) ++depth;
    return depth;
}

}  // namespace

TemplateBuilder::TemplateBuilder(Engine& engine) : engine_(engine) {
    scopes_.push_back(std::make_unique<IdScope>());
}

void TemplateBuilder::Fail(const std::string& file, const std::string& pointer, std::string message) {
    errors_.push_back({file, pointer, std::move(message)});
}

void TemplateBuilder::LogErrors() const {
    for (const auto& e : errors_) Log::Error(e.ToString());
}

SceneObject* TemplateBuilder::BuildRoot(const Template& t, const Json& node, const std::string& pointer,
                                        SceneObject* parent) {
    nesting_.push_back(t.path);
    SceneObject* o = BuildNode(node, t.file, pointer, parent, rootScope());
    nesting_.pop_back();
    return o;
}

void TemplateBuilder::RegisterId(const Json& node, SceneObject& o, IdScope& scope, const std::string& file,
                                 const std::string& pointer) {
    if (!node.contains("id")) return;
    if (!node["id"].is_string() || node["id"].get<std::string>().empty() ||
        node["id"].get<std::string>().find('/') != std::string::npos) {
        Fail(file, Join(pointer, "id"), "an id is a non-empty string without '/'");
        return;
    }
    std::string id = node["id"].get<std::string>();
    if (!scope.objects.emplace(id, &o).second) Fail(file, Join(pointer, "id"), "the id \"" + id + "\" is used twice");
}

void TemplateBuilder::ApplyPlacement(const Json& node, SceneObject& o, const std::string& file,
                                     const std::string& pointer) {
    ReadContext ctx(file, nullptr, nullptr);
    ctx.SetBasePointer(pointer);
    auto field = [&](const char* key, auto apply, auto value) {
        if (!node.contains(key)) return;
        ctx.Push(key);
        FieldCodec<decltype(value)>::Read(node[key], value, ctx);
        if (!ctx.failed()) apply(value);
        ctx.Pop();
    };
    field("name", [&](std::string v) { o.SetName(v); }, std::string{});
    field("tag", [&](std::string v) { o.SetTag(v); }, std::string{});
    field("active", [&](bool v) { o.SetActive(v); }, true);
    field("position", [&](Vector3 v) { o.transform().SetLocalPosition(v); }, Vector3{});
    field("rotation", [&](Quaternion v) { o.transform().SetLocalRotation(v); }, Quaternion{});
    field("scale", [&](Vector3 v) { o.transform().SetLocalScale(v); }, Vector3{1, 1, 1});
    for (const auto& e : ctx.errors()) errors_.push_back(e);
}

SceneObject* TemplateBuilder::BuildNode(const Json& node, const std::string& file, const std::string& pointer,
                                        SceneObject* parent, IdScope& scope) {
    if (!node.is_object()) {
        Fail(file, pointer, "an object node is a JSON object, got " + JsonKind(node));
        return nullptr;
    }
    if (Depth(parent) >= kMaxObjectDepth) {
        Fail(file, pointer, "objects are nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        return nullptr;
    }
    for (const auto& [key, value] : node.items()) {
        if (kNodeKeys.count(key)) continue;
        // The root of a file may say which tool wrote it; the note changes nothing.
        if (key == kGeneratedKey && pointer.empty()) {
            if (!value.is_string()) Fail(file, Join(pointer, key), "the generated note is a string, got " + JsonKind(value));
            continue;
        }
        Fail(file, Join(pointer, key), "unknown member \"" + key + "\" of an object node");
    }
    if (node.contains("template")) return BuildNested(node, file, pointer, parent, scope);
    if (node.contains("overrides")) Fail(file, Join(pointer, "overrides"), "only a nested template has overrides");

    SceneObject* o = engine_.scene().CreateObjectUnderConstruction("GameObject", parent);
    ApplyPlacement(node, *o, file, pointer);
    RegisterId(node, *o, scope, file, pointer);
    if (node.contains("components")) AddComponents(node["components"], *o, file, Join(pointer, "components"), scope);
    if (node.contains("children")) AddChildren(node["children"], *o, file, Join(pointer, "children"), scope);
    return o;
}

SceneObject* TemplateBuilder::BuildNested(const Json& node, const std::string& file, const std::string& pointer,
                                          SceneObject* parent, IdScope& scope) {
    const Json& ref = node["template"];
    if (!ref.is_string()) {
        Fail(file, Join(pointer, "template"), "expected a template path, got " + JsonKind(ref));
        return nullptr;
    }
    std::string path = ref.get<std::string>();
    for (const auto& p : nesting_)
        if (p == path) {
            Fail(file, Join(pointer, "template"), "the template \"" + path + "\" nests itself");
            return nullptr;
        }
    Resources* resources = engine_.FindModule<Resources>();
    const Template* nested = nullptr;
    if (!resources) {
        Fail(file, Join(pointer, "template"), "no resources to load \"" + path + "\" from");
        return nullptr;
    }
    if (auto err = resources->TryLoadTemplate(path, &nested)) {
        errors_.push_back(*err);
        return nullptr;
    }
    if (!nested) {
        Fail(file, Join(pointer, "template"), "no template at \"" + path + "\"");
        return nullptr;
    }
    if (nested->IsScene()) {
        Fail(file, Join(pointer, "template"), "\"" + path + "\" is a scene, not a template");
        return nullptr;
    }
    scopes_.push_back(std::make_unique<IdScope>());
    IdScope& inner = *scopes_.back();
    nesting_.push_back(path);
    SceneObject* root = BuildNode(nested->doc, nested->file, "", parent, inner);
    nesting_.pop_back();
    if (!root) return nullptr;
    ApplyPlacement(node, *root, file, pointer);
    RegisterId(node, *root, scope, file, pointer);
    if (node.contains("id") && node["id"].is_string()) scope.nested[node["id"].get<std::string>()] = &inner;
    if (node.contains("components")) AddComponents(node["components"], *root, file, Join(pointer, "components"), scope);
    if (node.contains("children")) AddChildren(node["children"], *root, file, Join(pointer, "children"), scope);
    if (node.contains("overrides")) ApplyOverrides(node["overrides"], *root, file, Join(pointer, "overrides"), scope);
    return root;
}

void TemplateBuilder::AddComponents(const Json& list, SceneObject& o, const std::string& file,
                                    const std::string& pointer, const IdScope& scope) {
    if (!list.is_array()) return Fail(file, pointer, "expected a list of components, got " + JsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        std::string at = Join(pointer, std::to_string(i));
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Fail(file, at, "a component is an object with a \"type\"");
            continue;
        }
        for (const auto& [key, _] : c.items())
            if (key != "type" && key != "fields" && key != "enabled")
                Fail(file, Join(at, key), "unknown member \"" + key + "\" of a component");
        std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        if (!type || !type->create) {
            Fail(file, Join(at, "type"), "unknown component type \"" + typeName + "\" on '" + o.name() + "'");
            continue;
        }
        Component* comp = o.AddComponent(*type);
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean()) comp->SetEnabled(c["enabled"].get<bool>());
            else Fail(file, Join(at, "enabled"), "expected true or false");
        }
        if (c.contains("fields")) pending_.push_back({comp, &c["fields"], file, Join(at, "fields"), &scope, typeName});
    }
}

void TemplateBuilder::AddChildren(const Json& list, SceneObject& o, const std::string& file,
                                  const std::string& pointer, IdScope& scope) {
    if (!list.is_array()) return Fail(file, pointer, "expected a list of children, got " + JsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) BuildNode(list[i], file, Join(pointer, std::to_string(i)), &o, scope);
}

void TemplateBuilder::ApplyOverrides(const Json& list, SceneObject& root, const std::string& file,
                                     const std::string& pointer, const IdScope& scope) {
    if (!list.is_array()) return Fail(file, pointer, "expected a list of overrides, got " + JsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& ov = list[i];
        std::string at = Join(pointer, std::to_string(i));
        if (!ov.is_object()) {
            Fail(file, at, "an override is an object with a \"path\"");
            continue;
        }
        for (const auto& [key, _] : ov.items())
            if (!kOverrideKeys.count(key)) Fail(file, Join(at, key), "unknown member \"" + key + "\" of an override");
        std::string path = ov.contains("path") && ov["path"].is_string() ? ov["path"].get<std::string>() : "";
        Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
        if (!t) {
            Fail(file, Join(at, "path"), "the nested template has no object at \"" + path + "\"");
            continue;
        }
        SceneObject& target = t->gameObject();
        ApplyPlacement(ov, target, file, at);
        if (!ov.contains("components")) continue;
        const Json& comps = ov["components"];
        if (!comps.is_array()) {
            Fail(file, Join(at, "components"), "expected a list of components");
            continue;
        }
        for (size_t k = 0; k < comps.size(); ++k) {
            const Json& c = comps[k];
            std::string cat = Join(Join(at, "components"), std::to_string(k));
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                Fail(file, cat, "a component override is an object with a \"type\"");
                continue;
            }
            std::string typeName = c["type"].get<std::string>();
            Component* comp = target.GetComponent(typeName);
            if (!comp) {
                Fail(file, Join(cat, "type"), "'" + target.name() + "' has no " + typeName + " to override");
                continue;
            }
            if (c.contains("enabled") && c["enabled"].is_boolean()) comp->SetEnabled(c["enabled"].get<bool>());
            if (c.contains("fields")) pending_.push_back({comp, &c["fields"], file, Join(cat, "fields"), &scope, typeName});
        }
    }
}

bool TemplateBuilder::ReadFields() {
    Resources* resources = engine_.FindModule<Resources>();
    for (const auto& p : pending_) {
        ReadContext ctx(p.file, resources, p.scope);
        ctx.SetBasePointer(p.pointer);
        if (!p.fields->is_object()) {
            ctx.Fail("\"fields\" is an object, got " + JsonKind(*p.fields));
        } else if (!p.component->Type().readFields) {
            if (!p.fields->empty()) ctx.Fail(p.typeName + " has no editor-set fields");
        } else {
            FieldReader reader(*p.fields, ctx, p.typeName);
            p.component->Type().readFields(*p.component, reader);
            reader.Finish();
        }
        for (const auto& e : ctx.errors()) errors_.push_back(e);
    }
    return errors_.empty();
}

}  // namespace mf
