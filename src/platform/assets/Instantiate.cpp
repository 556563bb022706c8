/*
 * Turns templates or live objects into finished object trees in two phases: the objects and
 * components are made first, their fields are filled afterwards, and FinishConstruction comes
 * last. Templates go through a TemplateBuilder, where BuildRoot precedes ReadFields and a failure
 * discards the roots built so far. Clones go through CloneTree, which records each original and
 * its copy in a CloneContext that cloneFields then uses to redirect references. Validation runs
 * the template path but discards the result in every case, and DescribeObject goes the other way,
 * from a live tree to JSON.
 */
#include "platform/assets/Instantiate.hpp"

#include <functional>
#include <utility>
#include <vector>

#include "platform/assets/Fields.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/assets/TemplateBuilder.hpp"
#include "platform/core/Engine.hpp"

namespace mf {

// Without a placement the object stays where it is; the scale is left alone either way.
static void Place(SceneObject& o, const std::optional<Placement>& at) {
    if (at) o.transform().SetPositionAndRotation(at->position, at->rotation);
}

SceneObject* Instantiate(Engine& engine, const Template& t, SceneObject* parent, std::optional<Placement> at) {
    if (t.IsScene()) {
        Log::Error(t.file + ": a scene cannot be instantiated as a template");
        return nullptr;
    }
    TemplateBuilder builder(engine);
    SceneObject* root = builder.BuildRoot(t, t.Prepared().root, parent);
    // Runs even when BuildRoot gave null, so that LogErrors can report the problems of both steps
    // together.
    bool ok = builder.ReadFields();
    if (!ok || !root) {
        builder.LogErrors();
        if (root) engine.scene().DiscardUnderConstruction(*root);
        return nullptr;
    }
    // Placed before FinishConstruction, so that whatever runs there already finds the object in
    // its final position.
    Place(*root, at);
    engine.scene().FinishConstruction(*root);
    return root;
}

SceneObject* Instantiate(Engine& engine, std::string_view resourcePath, SceneObject* parent,
                         std::optional<Placement> at) {
    Resources* resources = engine.FindModule<Resources>();
    const Template* t = resources ? resources->LoadTemplate(resourcePath) : nullptr;
    if (!t) {
        // This message is for a path with nothing behind it, or an engine without Resources; a
        // template that exists but did not load gets no second message here.
        if (!resources || !resources->Exists(resourcePath))
            Log::Error("Instantiate: no template at \"" + std::string(resourcePath) + "\"");
        return nullptr;
    }
    return Instantiate(engine, *t, parent, at);
}

namespace {

struct ClonePair {
    const Component* original;
    Component* clone;
};

// Copies the objects and components but no field values, parents before children. Those have to
// wait until the whole tree is mapped: if a component on the root refers to the second child,
// Remap would still return the original child while only the root is in the map.
SceneObject* CloneTree(Scene& scene, const SceneObject& original, SceneObject* parent, CloneContext& ctx,
                       std::vector<ClonePair>& pairs) {
    SceneObject* o = scene.CreateObjectUnderConstruction(original.name(), parent);
    o->SetTag(original.tag());
    o->SetActive(original.activeSelf());
    o->transform().SetLocalPosition(original.transform().localPosition());
    o->transform().SetLocalRotation(original.transform().localRotation());
    o->transform().SetLocalScale(original.transform().localScale());
    ctx.Map(&original, o);
    o->ReserveComponents(original.components().size());
    for (const auto& c : original.components()) {
        const ComponentType& type = c->Type();
        if (!type.create) {
            Log::Warning("Instantiate: '" + original.name() + "' carries a component of an unregistered type; it is not cloned");
            // The skipped component gets no mapping either, so a reference to it from inside the
            // tree keeps pointing at the original.
            continue;
        }
        Component* copy = o->AddComponent(type);
        copy->SetEnabled(c->enabled());
        ctx.Map(c.get(), copy);
        pairs.push_back({c.get(), copy});
    }
    for (const auto& child : original.children()) CloneTree(scene, *child, o, ctx, pairs);
    return o;
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, std::optional<Placement> at) {
    Scene& scene = original.scene();
    CloneContext ctx;
    // The list of components to copy keeps its room for the next clone (pop-ups and effects are
    // cloned in races); the call-ins that may clone more run after it has been handed back.
    static thread_local std::vector<ClonePair> spare;
    std::vector<ClonePair> pairs = std::exchange(spare, {});
    SceneObject* root = CloneTree(scene, original, parent, ctx, pairs);
    for (const auto& p : pairs)
        if (p.original->Type().cloneFields) p.original->Type().cloneFields(*p.original, *p.clone, ctx);
    // Clearing drops the pointers but keeps the capacity, which is what goes back into the spare
    // list.
    pairs.clear();
    spare = std::move(pairs);
    if (at) {
        Place(*root, at);
    } else if (!parent) {
        // CloneTree copied local values, which mean something else without the original's parent.
        // With a parent at (10,0,0), unrotated and unscaled, and a local position of (1,0,0), the
        // clone goes to (11,0,0) rather than (1,0,0). The scale remains the local one.
        root->transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    }
    scene.FinishConstruction(*root);
    return root;
}

// Loads all roots or none: they stay under construction until every one has been built and its
// fields read.
bool LoadScene(Engine& engine, std::string_view resourcePath) {
    Resources* resources = engine.FindModule<Resources>();
    const Template* t = resources ? resources->LoadTemplate(resourcePath) : nullptr;
    if (!t) {
        if (!resources || !resources->Exists(resourcePath))
            Log::Error("LoadScene: no scene at \"" + std::string(resourcePath) + "\"");
        return false;
    }
    if (!t->IsScene() || !t->doc["roots"].is_array()) {
        Log::Error(t->file + ": a scene is an object with a list of \"roots\"");
        return false;
    }
    TemplateBuilder builder(engine);
    std::vector<SceneObject*> roots;
    const auto& list = t->Prepared().roots;
    for (const auto& node : list)
        if (SceneObject* r = builder.BuildRoot(*t, node, nullptr)) roots.push_back(r);
    // ReadFields stands first so that it runs even when a root is missing. Three nodes that gave
    // only two roots count as a failure, and those two are discarded.
    if (!builder.ReadFields() || roots.size() != list.size()) {
        builder.LogErrors();
        for (SceneObject* r : roots) engine.scene().DiscardUnderConstruction(*r);
        return false;
    }
    for (SceneObject* r : roots) engine.scene().FinishConstruction(*r);
    return true;
}

// An empty list means that the template built without errors. Problems that prevent a build, such
// as a missing file, return at once with a single error.
std::vector<AssetError> ValidateTemplate(Engine& engine, std::string_view resourcePath) {
    Resources* resources = engine.FindModule<Resources>();
    if (!resources) return {{std::string(resourcePath), "", "no resources"}};
    const Template* t = nullptr;
    if (auto err = resources->TryLoadTemplate(resourcePath, &t)) return {*err};
    if (!t) return {{std::string(resourcePath), "", "no such template"}};
    TemplateBuilder builder(engine);
    std::vector<SceneObject*> roots;
    if (t->IsScene()) {
        if (!t->doc["roots"].is_array()) return {{t->file, "/roots", "a scene's roots are a list"}};
        for (const auto& node : t->Prepared().roots)
            if (SceneObject* r = builder.BuildRoot(*t, node, nullptr)) roots.push_back(r);
    } else if (SceneObject* r = builder.BuildRoot(*t, t->Prepared().root, nullptr)) {
        roots.push_back(r);
    }
    // The result can be ignored because the errors are collected in the builder and returned
    // below.
    builder.ReadFields();
    for (SceneObject* r : roots) engine.scene().DiscardUnderConstruction(*r);
    return builder.errors();
}

// Leaves out what is at its usual value (the tag "Untagged", active and enabled when true), so
// their absence in the dump has a meaning. The placement is local, and members appear in the order
// they are set here, since Json keeps insertion order.
Json DescribeObject(const SceneObject& object) {
    Json out;
    out["name"] = object.name();
    if (object.tag() != "Untagged") out["tag"] = object.tag();
    if (!object.activeSelf()) out["active"] = false;
    const Transform& t = object.transform();
    WriteContext w;
    out["position"] = FieldCodec<Vector3>::Write(t.localPosition(), w);
    out["rotation"] = FieldCodec<Quaternion>::Write(t.localRotation(), w);
    out["scale"] = FieldCodec<Vector3>::Write(t.localScale(), w);
    Json comps = Json::array();
    for (const auto& c : object.components()) {
        Json cj{{"type", c->Type().name}};
        if (!c->enabled()) cj["enabled"] = false;
        if (c->Type().writeFields) {
            Json fields = Json::object();
            FieldWriter writer(fields);
            c->Type().writeFields(*c, writer);
            cj["fields"] = std::move(fields);
        }
        comps.push_back(std::move(cj));
    }
    out["components"] = std::move(comps);
    Json children = Json::array();
    for (const auto& child : object.children()) children.push_back(DescribeObject(*child));
    out["children"] = std::move(children);
    return out;
}

}  // namespace mf
