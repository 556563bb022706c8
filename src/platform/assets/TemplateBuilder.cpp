/*
 * Builds scene objects from prepared templates in two phases. BuildRoot walks the nodes, creating
 * objects and components, registering ids in scopes and queuing each "fields" list in pending_.
 * ReadFields must run afterwards, when the whole tree exists, and fills the components from that
 * queue. Problems are collected in errors_ while the walk goes on with whatever can still be
 * built. The queue points into the templates' prepared nodes, file names and JSON, so those
 * templates must outlive ReadFields.
 */
#include "platform/assets/TemplateBuilder.hpp"

#include "platform/assets/Fields.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"

namespace mf {
namespace {

// Counts the object itself and its ancestors: null gives 0, a root gives 1.
int Depth(const SceneObject* o) {
    int depth = 0;
    for (; o; o = o->parent()) ++depth;
    return depth;
}

}  // namespace

TemplateBuilder::TemplateBuilder(Engine& engine) : engine_(engine) {
    // Scopes are held by pointer so that the addresses kept in pending_ and in nested scopes
    // survive growth of the vector.
    scopes_.push_back(std::make_unique<IdScope>());
}

void TemplateBuilder::Fail(const std::string& file, const std::string& pointer, std::string message) {
    errors_.push_back({file, pointer, std::move(message)});
}

void TemplateBuilder::LogErrors() const {
    for (const auto& e : errors_) Log::Error(e.ToString());
}

SceneObject* TemplateBuilder::BuildRoot(const Template& t, const Node& node, SceneObject* parent) {
    pending_.reserve(pending_.size() + t.Prepared().fieldLists);
    // The outermost path goes on the stack too, so a nested template that leads back to it is
    // caught.
    nesting_.push_back(t.path);
    SceneObject* o = BuildNode(node, t.file, parent, rootScope());
    nesting_.pop_back();
    return o;
}

void TemplateBuilder::RegisterId(const Node& node, SceneObject& o, IdScope& scope, const std::string& file) {
    Report(node.idError);
    if (!node.id) return;
    // On a duplicate, emplace keeps the first object under the id; the second is still built.
    if (!scope.objects.emplace(*node.id, &o).second)
        Fail(file, node.idPointer, "the id \"" + *node.id + "\" is used twice");
}

void TemplateBuilder::ApplyPlacement(const PreparedTemplate::Placement& placement, SceneObject& o) {
    placement.ApplyTo(o);
    Report(placement.errors);
}

// Returns null when nothing was built for the node. The order of the steps is also the order in
// which errors are reported, so moving one changes the error list.
SceneObject* TemplateBuilder::BuildNode(const Node& node, const std::string& file, SceneObject* parent,
                                        IdScope& scope) {
    if (node.invalid) {
        Report(node.invalid);
        return nullptr;
    }
    // The flag covers depth within one file, while Depth counts from the top of the scene and so
    // catches nested templates that add up. A parent at depth 100 gets no children.
    if (node.beyondDepthLimit || Depth(parent) >= PreparedTemplate::MAX_OBJECT_DEPTH) {
        Fail(file, node.pointer,
             "objects are nested more than " + std::to_string(PreparedTemplate::MAX_OBJECT_DEPTH) + " levels deep");
        return nullptr;
    }
    Report(node.memberErrors);
    if (node.nested) return BuildNested(node, file, parent, scope);

    SceneObject* o = engine_.scene().CreateObjectUnderConstruction("GameObject", parent);
    ApplyPlacement(node.placement, *o);
    RegisterId(node, *o, scope, file);
    AddComponents(node, *o, file, scope);
    AddChildren(node, *o, file, scope);
    return o;
}

// Builds the nested template's root in place of a plain object, then applies this node's own
// members on top of it.
SceneObject* TemplateBuilder::BuildNested(const Node& node, const std::string& file, SceneObject* parent,
                                          IdScope& scope) {
    if (node.templateError) {
        Report(node.templateError);
        return nullptr;
    }
    const std::string& path = node.templatePath;
    // Only templates still being built are on the stack. If A nests B and B nests A, the stack
    // holds A and B when A comes up again, and it is refused; two sibling copies of B are fine
    // because the first was popped.
    for (std::string_view p : nesting_)
        if (p == path) {
            Fail(file, node.templatePointer, "the template \"" + path + "\" nests itself");
            return nullptr;
        }
    Resources* resources = engine_.FindModule<Resources>();
    const Template* nested = nullptr;
    if (!resources) {
        Fail(file, node.templatePointer, "no resources to load \"" + path + "\" from");
        return nullptr;
    }
    if (auto err = resources->TryLoadTemplate(path, &nested)) {
        // This error already names the nested file, so it is not reported against the node that
        // nests it.
        errors_.push_back(*err);
        return nullptr;
    }
    if (!nested) {
        Fail(file, node.templatePointer, "no template at \"" + path + "\"");
        return nullptr;
    }
    if (nested->IsScene()) {
        Fail(file, node.templatePointer, "\"" + path + "\" is a scene, not a template");
        return nullptr;
    }
    // A fresh scope for each nesting lets the same template be used several times without its ids
    // clashing.
    scopes_.push_back(std::make_unique<IdScope>());
    IdScope& inner = *scopes_.back();
    nesting_.push_back(path);
    // The nested template belongs to Resources, so its ClearCache must not run between here and
    // ReadFields.
    SceneObject* root = BuildNode(nested->Prepared().root, nested->file, parent, inner);
    nesting_.pop_back();
    if (!root) return nullptr;
    // Applied after the nested root's own placement, so values given here win and those left out
    // keep the template's.
    ApplyPlacement(node.placement, *root);
    // The root may already have an id in the inner scope; this one makes it known in the outer
    // scope. Anything added from here on uses the outer file and scope, because it is written
    // there.
    RegisterId(node, *root, scope, file);
    if (node.scopeName) scope.nested[*node.scopeName] = &inner;
    AddComponents(node, *root, file, scope);
    AddChildren(node, *root, file, scope);
    // Comes last, so an override's path is looked up with the extra children already in place.
    ApplyOverrides(node, *root, file, scope);
    return root;
}

void TemplateBuilder::AddComponents(const Node& node, SceneObject& o, const std::string& file, const IdScope& scope) {
    Report(node.componentsError);
    for (const auto& c : node.components) {
        if (c.invalid) {
            Report(c.invalid);
            continue;
        }
        Report(c.memberErrors);
        // A type registered after the template was prepared is found all the same.
        const ComponentType* type = c.type ? c.type : ComponentRegistry::Instance().Find(c.typeName);
        // A registered type that cannot be created gets the same message as an unregistered one.
        if (!type || !type->create) {
            Fail(file, c.typePointer, "unknown component type \"" + c.typeName + "\" on '" + o.name() + "'");
            continue;
        }
        Component* comp = o.AddComponent(*type);
        if (c.enabled) comp->SetEnabled(*c.enabled);
        Report(c.enabledError);
        // Reading waits because a field may refer to an object that comes later in the tree.
        if (c.fields.json) pending_.push_back({comp, &c.fields, &file, &scope, &c.typeName});
    }
}

void TemplateBuilder::AddChildren(const Node& node, SceneObject& o, const std::string& file, IdScope& scope) {
    Report(node.childrenError);
    // A child that fails returns null and has reported its error; its siblings are still built.
    for (const auto& child : node.children) BuildNode(child, file, &o, scope);
}

void TemplateBuilder::ApplyOverrides(const Node& node, SceneObject& root, const std::string& file,
                                     const IdScope& scope) {
    Report(node.overridesError);
    for (const auto& ov : node.overrides) {
        if (ov.invalid) {
            Report(ov.invalid);
            continue;
        }
        Report(ov.memberErrors);
        Transform* t = ov.path.empty() ? &root.transform() : root.transform().Find(ov.path);
        if (!t) {
            Fail(file, ov.pathPointer, "the nested template has no object at \"" + ov.path + "\"");
            continue;
        }
        SceneObject& target = t->gameObject();
        ApplyPlacement(ov.placement, target);
        if (!ov.hasComponents) continue;
        if (ov.componentsError) {
            Report(ov.componentsError);
            continue;
        }
        for (const auto& c : ov.components) {
            if (c.invalid) {
                Report(c.invalid);
                continue;
            }
            // An override changes a component that is already there and never adds one.
            Component* comp = target.GetComponent(c.typeName);
            if (!comp) {
                Fail(file, c.typePointer, "'" + target.name() + "' has no " + c.typeName + " to override");
                continue;
            }
            if (c.enabled) comp->SetEnabled(*c.enabled);
            // The nested template's own lists were queued while its root was built, so this one is
            // read after them and its values are written last.
            if (c.fields.json) pending_.push_back({comp, &c.fields, &file, &scope, &c.typeName});
        }
    }
}

// Reads the lists in queue order. The result is true only if neither the build nor this pass
// recorded an error.
bool TemplateBuilder::ReadFields() {
    Resources* resources = engine_.FindModule<Resources>();
    // One context for every list: it keeps its buffers from one component to the next.
    ReadContext ctx("", resources, nullptr);
    const std::string* file = nullptr;
    for (const auto& p : pending_) {
        // Compares addresses, not names; file starts as null, so the first list always sets it.
        if (p.file != file) ctx.SetFile(*(file = p.file));
        ctx.Restart(p.scope, p.fields->pointer);
        const Json& fields = *p.fields->json;
        if (!fields.is_object()) {
            ctx.Fail("\"fields\" is an object, got " + JsonKind(fields));
        } else if (!p.component->Type().readFields) {
            // An empty object is accepted for a type without a field list.
            if (!fields.empty()) ctx.Fail(*p.typeName + " has no editor-set fields");
        } else {
            FieldReader reader(fields, ctx, *p.typeName);
            p.component->Type().readFields(*p.component, reader);
            reader.Finish();
        }
        Report(ctx.errors());
    }
    return errors_.empty();
}

}  // namespace mf
