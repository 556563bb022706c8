/*
 * Walks a template's JSON once and records what it finds as a tree of nodes. Prepare runs one
 * Preparer per template, and PrepareNode descends through the children, handing placements, ids,
 * components and overrides to the helpers. Bad data does not stop the whole walk: each problem is
 * stored as an error, with file and JSON pointer, beside the part it concerns, and the siblings
 * are still prepared. Component fields are not read here; the nodes only point at them inside the
 * template's document, so that document must outlive the result and stay unchanged.
 */
#include "platform/assets/PreparedTemplate.hpp"

#include <set>

#include "platform/assets/FieldCodec.hpp"
#include "platform/assets/Template.hpp"
#include "platform/core/ComponentType.hpp"

namespace mf {
namespace {

using Node = PreparedTemplate::Node;

// The members a node may have; PrepareNode reports any other name, so a new member has to be added
// here as well as read there.
const std::set<std::string, std::less<>> kNodeKeys = {
    "name",  "id",         "tag",      "active",   "position", "rotation",
    "scale", "components", "children", "template", "overrides"};
// An override has no "id", "children" or "template", so those names end up among its member
// errors.
const std::set<std::string, std::less<>> kOverrideKeys = {
    "path", "name", "tag", "active", "position", "rotation", "scale", "components"};

// A file written by a tool says so in this member of its root object, e.g.
//   { "generated": "written by tools/content/make_levels.py: ...", "name": "Level-01", ... }
constexpr const char* kGeneratedKey = "generated";

std::string Join(const std::string& pointer, const std::string& step) {
    return pointer + "/" + step;
}

// The members one template's walk reads: the file for every error, and the steps below.
class Preparer {
public:
    explicit Preparer(const std::string& file) : file_(file) {}

    Node PrepareNode(const Json& json, const std::string& pointer, int depth);

    size_t fieldLists = 0;  // "fields" members met so far

private:
    AssetError Error(const std::string& pointer, std::string message) const {
        return {file_, pointer, std::move(message)};
    }
    PreparedTemplate::Placement PreparePlacement(const Json& json,
                                                 const std::string& pointer) const;
    void PrepareId(const Json& json, Node& node) const;
    void PrepareComponents(const Json& list, const std::string& pointer, Node& node);
    void PrepareOverrides(const Json& list, const std::string& pointer, Node& node);
    PreparedTemplate::Fields PrepareFields(const Json& component, const std::string& at);

    // Only a reference: the string must outlive the preparer, as the template's own file name does
    // in Prepare.
    const std::string& file_;
};

PreparedTemplate::Placement Preparer::PreparePlacement(const Json& json,
                                                       const std::string& pointer) const {
    PreparedTemplate::Placement out;
    // Neither resources nor a scope is given, since only names, flags, vectors and a rotation are
    // read with this context.
    ReadContext ctx(file_, nullptr, nullptr);
    ctx.SetBasePointer(pointer);
    // After the first value that does not read, none of the later ones is applied either (the
    // build fails in any case; this keeps the names its other errors quote).
    auto field = [&](const char* key, auto& slot, auto value) {
        // A member that the data lacks leaves its slot empty, which ApplyTo takes as "do not
        // touch". The value passed in by the caller only supplies the type and a starting value.
        if (!json.contains(key)) return;
        ctx.Push(key);
        FieldCodec<decltype(value)>::Read(json[key], value, ctx);
        // Later members are still read after a failure, so their errors are collected too. With a
        // bad "position", name, tag and active keep their values, while rotation and scale stay
        // empty even if they read well.
        if (!ctx.failed()) slot = value;
        ctx.Pop();
    };
    field("name", out.name, std::string{});
    field("tag", out.tag, std::string{});
    field("active", out.active, true);
    field("position", out.position, Vector3{});
    field("rotation", out.rotation, Quaternion{});
    field("scale", out.scale, Vector3{1, 1, 1});
    out.errors = ctx.errors();
    return out;
}

void Preparer::PrepareId(const Json& json, Node& node) const {
    if (!json.contains("id")) return;
    const Json& id = json["id"];
    node.idPointer = Join(node.pointer, "id");
    // Kept for any string, even one refused below: "a/b" gives the scopeName "a/b" and an idError,
    // but no id.
    if (id.is_string()) node.scopeName = id.get<std::string>();
    // IdScope::Lookup cuts at the first '/', so an object with the id "a/b" could not be found:
    // the search would go for "b" in a nested scope "a".
    if (!id.is_string() || id.get<std::string>().empty() ||
        id.get<std::string>().find('/') != std::string::npos) {
        node.idError = Error(node.idPointer, "an id is a non-empty string without '/'");
        return;
    }
    node.id = id.get<std::string>();
}

PreparedTemplate::Fields Preparer::PrepareFields(const Json& component, const std::string& at) {
    PreparedTemplate::Fields out;
    if (!component.contains("fields")) return out;
    // Points into the document instead of copying, and does not check that the value is an object.
    out.json = &component["fields"];
    ++fieldLists;
    out.pointer = Join(at, "fields");
    return out;
}

void Preparer::PrepareComponents(const Json& list, const std::string& pointer, Node& node) {
    if (!list.is_array()) {
        node.componentsError =
            Error(pointer, "expected a list of components, got " + JsonKind(list));
        return;
    }
    node.components.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        // The entry is added before any check, so components[i] stands for element i of the list
        // even when that element is invalid.
        PreparedTemplate::Component& out = node.components.emplace_back();
        std::string at = Join(pointer, std::to_string(i));
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            out.invalid = Error(at, "a component is an object with a \"type\"");
            continue;
        }
        for (const auto& [key, _] : c.items())
            if (key != "type" && key != "fields" && key != "enabled")
                out.memberErrors.push_back(
                    Error(Join(at, key), "unknown member \"" + key + "\" of a component"));
        out.typeName = c["type"].get<std::string>();
        out.typePointer = Join(at, "type");
        // Looked up while preparing, so the result reflects what the registry holds at this
        // moment.
        out.type = ComponentRegistry::Instance().Find(out.typeName);
        // Without this member the entry keeps its default; a value such as 1 or "yes" is recorded
        // as an error and changes nothing.
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
                out.enabled = c["enabled"].get<bool>();
            else
                out.enabledError = Error(Join(at, "enabled"), "expected true or false");
        }
        out.fields = PrepareFields(c, at);
    }
}

void Preparer::PrepareOverrides(const Json& list, const std::string& pointer, Node& node) {
    if (!list.is_array()) {
        node.overridesError = Error(pointer, "expected a list of overrides, got " + JsonKind(list));
        return;
    }
    node.overrides.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& ov = list[i];
        // As with components, an invalid element still takes its place, so the indices match those
        // in the JSON.
        PreparedTemplate::Override& out = node.overrides.emplace_back();
        std::string at = Join(pointer, std::to_string(i));
        if (!ov.is_object()) {
            out.invalid = Error(at, "an override is an object with a \"path\"");
            continue;
        }
        for (const auto& [key, _] : ov.items())
            if (!kOverrideKeys.count(key))
                out.memberErrors.push_back(
                    Error(Join(at, key), "unknown member \"" + key + "\" of an override"));
        // A missing path and one that is not a string both become the empty path, and no error is
        // recorded at this point.
        out.path =
            ov.contains("path") && ov["path"].is_string() ? ov["path"].get<std::string>() : "";
        out.pathPointer = Join(at, "path");
        out.placement = PreparePlacement(ov, at);
        if (!ov.contains("components")) continue;
        // Set before the list is checked, so it tells that the member was present, even if it is
        // empty or not a list.
        out.hasComponents = true;
        const Json& comps = ov["components"];
        if (!comps.is_array()) {
            out.componentsError = Error(Join(at, "components"), "expected a list of components");
            continue;
        }
        out.components.reserve(comps.size());
        for (size_t k = 0; k < comps.size(); ++k) {
            const Json& c = comps[k];
            PreparedTemplate::Component& comp = out.components.emplace_back();
            std::string cat = Join(Join(at, "components"), std::to_string(k));
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                comp.invalid = Error(cat, "a component override is an object with a \"type\"");
                continue;
            }
            // Unlike PrepareComponents, this neither looks the type up in the registry nor reports
            // unknown members; only the name and its pointer are recorded.
            comp.typeName = c["type"].get<std::string>();
            comp.typePointer = Join(cat, "type");
            // An override's "enabled" of another kind is passed over, as it always was.
            if (c.contains("enabled") && c["enabled"].is_boolean())
                comp.enabled = c["enabled"].get<bool>();
            comp.fields = PrepareFields(c, cat);
        }
    }
}

// Fills one node and, through recursion, those below it. A value that is not an object, a node
// that is too deep and a bad template reference each end the work on that node early, leaving the
// remaining parts at their defaults.
Node Preparer::PrepareNode(const Json& json, const std::string& pointer, int depth) {
    Node node;
    node.pointer = pointer;
    if (!json.is_object()) {
        node.invalid = Error(pointer, "an object node is a JSON object, got " + JsonKind(json));
        return node;
    }
    // The root has depth 0, so the deepest node still prepared has depth MAX_OBJECT_DEPTH - 1. One
    // level further down a node is only flagged and its children are not visited, which also
    // bounds the recursion.
    if (depth >= PreparedTemplate::MAX_OBJECT_DEPTH) {
        node.beyondDepthLimit = true;
        return node;
    }
    for (const auto& [key, value] : json.items()) {
        if (kNodeKeys.count(key)) continue;
        // The root of a file may say which tool wrote it; the note changes nothing.
        if (key == kGeneratedKey && pointer.empty()) {
            // The pointer is empty only at the root of a template that is not a scene. A scene's
            // roots start at "/roots/0", so there the same member is reported as unknown.
            if (!value.is_string())
                node.memberErrors.push_back(Error(
                    Join(pointer, key), "the generated note is a string, got " + JsonKind(value)));
            continue;
        }
        node.memberErrors.push_back(
            Error(Join(pointer, key), "unknown member \"" + key + "\" of an object node"));
    }
    node.nested = json.contains("template");
    if (node.nested) {
        const Json& ref = json["template"];
        node.templatePointer = Join(pointer, "template");
        if (!ref.is_string()) {
            // Nothing else of this node is read after this error, neither its placement nor its
            // children.
            node.templateError =
                Error(node.templatePointer, "expected a template path, got " + JsonKind(ref));
            return node;
        }
        node.templatePath = ref.get<std::string>();
    } else if (json.contains("overrides")) {
        // "overrides" is a known key and passes the loop above, so its use on a plain node has to
        // be caught here. The list itself is then skipped at the end.
        node.memberErrors.push_back(
            Error(Join(pointer, "overrides"), "only a nested template has overrides"));
    }
    node.placement = PreparePlacement(json, pointer);
    PrepareId(json, node);
    if (json.contains("components"))
        PrepareComponents(json["components"], Join(pointer, "components"), node);
    if (json.contains("children")) {
        const Json& list = json["children"];
        std::string at = Join(pointer, "children");
        if (!list.is_array()) {
            node.childrenError = Error(at, "expected a list of children, got " + JsonKind(list));
        } else {
            node.children.reserve(list.size());
            // Child 2 of the root's child 0 gets the pointer "/children/0/children/2". A broken
            // child still takes its slot, so the order and the indices stay those of the file.
            for (size_t i = 0; i < list.size(); ++i)
                node.children.push_back(
                    PrepareNode(list[i], Join(at, std::to_string(i)), depth + 1));
        }
    }
    if (node.nested && json.contains("overrides"))
        PrepareOverrides(json["overrides"], Join(pointer, "overrides"), node);
    return node;
}

}  // namespace

// Applies only the slots that were filled: {"active": false} changes that flag and nothing else. A
// given value counts even if it equals the usual one, so a scale of (1,1,1) does reset an object's
// scale. The placement is local to the parent.
void PreparedTemplate::Placement::ApplyTo(SceneObject& o) const {
    if (name) o.SetName(*name);
    if (tag) o.SetTag(*tag);
    if (active) o.SetActive(*active);
    if (position) o.transform().SetLocalPosition(*position);
    if (rotation) o.transform().SetLocalRotation(*rotation);
    if (scale) o.transform().SetLocalScale(*scale);
}

// Fills either root or roots, depending on whether the template is a scene; the other one stays at
// its default.
std::unique_ptr<const PreparedTemplate> PreparedTemplate::Prepare(const Template& t) {
    auto out = std::make_unique<PreparedTemplate>();
    Preparer preparer(t.file);
    if (!t.IsScene()) {
        out->root = preparer.PrepareNode(t.doc, "", 0);
        out->fieldLists = preparer.fieldLists;
        return out;
    }
    const Json& list = t.doc["roots"];
    // Gives an empty result without an error. LoadScene and ValidateTemplate test for this case
    // themselves before they use the roots.
    if (!list.is_array()) return out;
    out->roots.reserve(list.size());
    // Each root starts again at depth 0, so the depth limit holds per tree, while the one preparer
    // adds up the field lists of all roots.
    for (size_t i = 0; i < list.size(); ++i)
        out->roots.push_back(preparer.PrepareNode(list[i], "/roots/" + std::to_string(i), 0));
    out->fieldLists = preparer.fieldLists;
    return out;
}

}  // namespace mf
