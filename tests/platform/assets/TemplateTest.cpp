/*
 * Writes small JSON templates into a temporary folder, builds them through the engine and compares
 * the resulting objects, references, clones and logged errors with what the JSON said. Three
 * components registered here, Rival, Marker and Racer, give the templates something to fill in. In
 * the fixture, Put writes a file and Make instantiates it by its path without the extension.
 * Resources remembers files it has found, so a test that rewrites a template it has already built
 * clears the cache before building again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Registration.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {

enum class Mood { Calm, Angry };
// Maps the enum to the strings a template may use. The order of the pairs shows in the error for
// an unknown value, "expected one of Calm, Angry", so reordering them changes a text that is
// tested below.
template <>
struct EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
};

// A component with a single number, small enough to serve as the target of a typed reference and
// of an override. The default speed of 1 differs from the values in the templates (2, 4, 7 and 9),
// so a value that was not applied shows up.
class Rival : public Component {
    MF_COMPONENT(Rival)
public:
    float speed = 1;
    // Hands each field to the visitor under the key that a template's "fields" object uses. A key
    // that is not named in such a method is reported as an unknown field, as the "lapz" case
    // shows.
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
    }
};
// Registration is what lets "type": "Rival" in a template find this class. A name that was not
// registered is reported as an unknown component type.
MF_REGISTER_COMPONENT(Rival)

// A component with nothing set in the editor.
class Marker : public Component {
    // There is no Fields method here, on purpose: an empty "fields" object is accepted for such a
    // component, while one with a key in it is an error.
    MF_COMPONENT(Marker)
};
MF_REGISTER_COMPONENT(Marker)

struct Lane {
    int index = 0;
    Ref<SceneObject> marker;
    // A plain struct becomes readable as a list element by having the same Fields method as a
    // component, and needs no registration. The reference inside it is resolved and remapped like
    // one held directly by a component.
    template <class V>
    void Fields(V& v) {
        v("index", index);
        v("marker", marker);
    }
};

// Has one field for each kind of value the tests read: numbers of several widths, text, optional
// text, vector, colour, enum, object and component references, a template path, lists, nested
// structs and an event. A new kind needs a member, a line in Fields and a value in the first
// test's JSON.
class Racer : public Component {
    MF_COMPONENT(Racer)
public:
    bool wet = false;
    int laps = 0;
    long long score = 0;
    double time = 0;
    std::string label;
    // JSON null leaves this without a value, which is not the same as the empty string that label
    // can hold.
    std::optional<std::string> key;
    Vector3 start;
    Color tint;
    Mood mood = Mood::Calm;
    Ref<SceneObject> body;
    // Written in JSON as the id of an object, but resolved to the Rival component on that object.
    Ref<Rival> _enemy;
    // Keeps the path of another template. That template has to exist when this one is built, or
    // the build fails with "no template at".
    TemplateRef skin;
    // A null in the JSON list keeps its place as an empty reference, so indexes match the file.
    std::vector<Ref<SceneObject>> gems;
    std::vector<Lane> lanes;
    Event onGoal;
    // Record of the calls made through the event. It is left out of Fields, so templates cannot
    // set it, and a clone's record starts empty.
    std::vector<std::string> said;

    template <class V>
    void Fields(V& v) {
        v("wet", wet);
        v("laps", laps);
        v("score", score);
        v("time", time);
        v("label", label);
        v("key", key);
        v("start", start);
        v("tint", tint);
        v("mood", mood);
        v("body", body);
        v("_enemy", _enemy);
        v("skin", skin);
        v("gems", gems);
        v("lanes", lanes);
        v("onGoal", onGoal);
    }
    void Say(std::string s) { said.push_back(std::move(s)); }
    // Lists the methods an event in a template may call by name. Say is entered here; binding to a
    // name that is not, such as "Shout", is refused while the template is built.
    static void Methods(MethodTable<Racer>& m) { m.Add("Say", &Racer::Say); }
};
MF_REGISTER_COMPONENT(Racer)

class TemplateTest : public test::EngineFixture {
protected:
    // The member dir is constructed before this body runs, so its path is ready to be given to
    // Resources.
    TemplateTest() { engine.AddModule<Resources>(dir.str()); }
    // Adds the extension, so tests use the same extensionless path here as in Make and inside the
    // JSON.
    void Put(const std::string& path, const std::string& json) { test::WriteFile(dir / (path + ".json"), json); }
    // Gives null when the template cannot be built; the reasons go to the log.
    SceneObject* Make(const std::string& path) { return Instantiate(engine, path); }

    test::TempDir dir;
};

// Builds one template that sets all of Racer's fields, then checks them one by one. The ids it
// refers to belong to children written after the component, so references have to work forwards in
// the file.
TEST_F(TemplateTest, ReadsEveryFieldKindAndResolvesLocalReferences) {
    Put("Prefabs/Skin", R"({"name": "Skin"})");
    Put("Prefabs/Set", R"({
      "name": "Set", "id": "set",
      "components": [{"type": "Racer", "fields": {
         "wet": true, "laps": 3, "score": 5000000000, "time": 1.5, "label": "", "key": null,
         "start": [1, 2, 3], "tint": "#ff000080", "mood": "Angry",
         "body": {"ref": "body"}, "_enemy": {"ref": "enemy"}, "skin": "Prefabs/Skin",
         "gems": [{"ref": "g1"}, null], "lanes": [{"index": 2, "marker": {"ref": "g1"}}],
         "onGoal": [{"target": {"ref": "set"}, "component": "Racer", "method": "Say", "arg": "goal!"}]}}],
      "children": [
        {"name": "Body", "id": "body", "tag": "Player", "position": [0, 1, 0]},
        {"name": "Enemy", "id": "enemy", "active": false, "components": [{"type": "Rival", "fields": {"speed": 9}}]},
        {"name": "Gem", "id": "g1"}]})");
    SceneObject* set = Make("Prefabs/Set");
    ASSERT_NE(set, nullptr);
    auto* r = set->GetComponent<Racer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->wet);
    EXPECT_EQ(r->laps, 3);
    // Too large for 32 bits, so a reader that narrowed the number on the way would fail here.
    EXPECT_EQ(r->score, 5000000000LL);
    EXPECT_EQ(r->label, "");
    EXPECT_FALSE(r->key.has_value());
    EXPECT_EQ(r->start, (Vector3{1, 2, 3}));
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(r->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(r->mood, Mood::Angry);
    EXPECT_EQ(r->body.Get(), &set->transform().Find("Body")->gameObject());
    EXPECT_EQ(r->body->name(), "Body");
    EXPECT_EQ(r->body->tag(), "Player");
    ASSERT_TRUE(r->_enemy);
    EXPECT_EQ(r->_enemy->speed, 9);
    // The enemy is inactive in the template, yet the reference to its component was still
    // resolved.
    EXPECT_FALSE(r->_enemy->gameObject().activeSelf());
    EXPECT_EQ(r->skin.path, "Prefabs/Skin");
    ASSERT_EQ(r->gems.size(), 2u);
    EXPECT_EQ(r->gems[0]->name(), "Gem");
    EXPECT_FALSE(r->gems[1]);
    EXPECT_EQ(r->lanes[0].index, 2);
    // Two references to the id "g1", one in a plain list and one inside a nested struct, must end
    // at the same object.
    EXPECT_EQ(r->lanes[0].marker.Get(), r->gems[0].Get());
    // The event's target is the object that owns the component, so the call comes back to r with
    // the argument from the JSON.
    r->onGoal.Invoke();
    EXPECT_EQ(r->said, (std::vector<std::string>{"goal!"}));
}

// Runs one broken template per case and expects exactly one logged error, with the file's path and
// the given text in it. A failed build must also leave no objects behind.
TEST_F(TemplateTest, ErrorsNameTheFileThePositionAndTheField) {
    struct Case {
        const char* json;
        const char* expected;  // a part of the one logged error
    };
    // Most positions are JSON pointers, with list elements counted from 0. The case that is not
    // valid JSON has no such path and is given by line and column instead: in its second line the
    // space, "children", the colon, the next space and the bracket fill columns 1 to 14, so the
    // stray brace is at column 15.
    const Case cases[] = {
        {R"({"name": "X", "components": [{"type": "Racer", "fields": {"laps": "three"}}]})",
         "at /components/0/fields/laps: field 'laps' of Racer: expected an integer, got a string"},
        {R"({"name": "X", "components": [{"type": "Racer", "fields": {"lapz": 1}}]})",
         "at /components/0/fields/lapz: Racer has no field 'lapz'"},
        {R"({"name": "X", "components": [{"type": "Racer", "fields": {"mood": "Sleepy"}}]})",
         "field 'mood' of Racer: unknown value \"Sleepy\"; expected one of Calm, Angry"},
        {R"({"name": "X", "components": [{"type": "Racer", "fields": {"body": {"ref": "nobody"}}}]})",
         "field 'body' of Racer: no object with the id \"nobody\" in this template"},
        {R"({"name": "X", "components": [{"type": "Racer", "fields": {"skin": "Prefabs/Missing"}}]})",
         "field 'skin' of Racer: no template at \"Prefabs/Missing\""},
        {R"({"name": "X", "children": [{"name": "Y", "components": [{"type": "Nope"}]}]})",
         "at /children/0/components/0/type: unknown component type \"Nope\" on 'Y'"},
        {R"({"name": "X", "id": "x", "components": [{"type": "Racer", "fields": {"onGoal":
            [{"target": {"ref": "x"}, "component": "Racer", "method": "Shout"}]}}]})",
         "Racer has no bindable method \"Shout\""},
        {R"({"name": "X", "components": [{"type": "Racer", "fields": {"start": [1, 2]}}]})",
         "field 'start' of Racer: expected a list of 3 numbers, got a list"},
        {"{\"name\": \"X\",\n \"children\": [}", "line 2, column 15: parse error"},
        {R"({"name": "X", "components": [{"type": "Marker", "fields": {"size": 1}}]})",
         "at /components/0/fields: Marker has no editor-set fields"},
    };
    for (const auto& c : cases) {
        Put("Prefabs/Broken", c.json);
        engine.FindModule<Resources>()->ClearCache();  // no cached copy of the previous case
        // Made anew for each case, so the count of one below covers this build alone.
        LogCapture capture;
        EXPECT_EQ(Make("Prefabs/Broken"), nullptr) << c.json;
        ASSERT_EQ(capture.Entries().size(), 1u) << c.json;
        const std::string& text = capture.Entries()[0].text;
        EXPECT_EQ(capture.Entries()[0].level, LogLevel::Error);
        EXPECT_NE(text.find((dir / "Prefabs/Broken.json").string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_EQ(scene().ObjectCount(), 0u);
    }
}

// Each template is checked once and then built from what the check kept: a later build of a
// broken template must still report all of it, in the order of the file's steps.
TEST_F(TemplateTest, EveryBuildOfABrokenTemplateReportsEveryErrorInOrder) {
    Put("Prefabs/Piece", R"({"name": "Piece", "children": [{"name": "Water"}]})");
    Put("Prefabs/Broken", R"({"name": "X", "colour": 1, "position": [1, 2], "id": "",
        "components": [{"type": "Rival", "speed": 2, "enabled": 3, "fields": {"speed": "fast"}}, {"type": "Nope"}],
        "children": [7, {"template": "Prefabs/Piece", "overrides": [{"path": "Lava"},
            {"path": "Water", "name": false, "components": [{"type": "Marker"}]}]}]})");
    // Errors in an object's own keys come first, then those in its components, then its children
    // with their overrides. The bad value of speed comes last although its component stands early
    // in the file, because field values are reported after the whole structure.
    const std::vector<std::string> expected = {
        "/colour", "/position", "/id", "/components/0/speed", "/components/0/enabled", "/components/1/type",
        "/children/0", "/children/1/overrides/0/path", "/children/1/overrides/1/name",
        "/children/1/overrides/1/components/0/type", "/components/0/fields/speed"};
    // The cache is deliberately not cleared between the rounds: the second one works from what the
    // first kept and must still give the same 11 errors.
    for (int build = 0; build < 2; ++build) {
        std::vector<std::string> pointers;
        for (const auto& e : ValidateTemplate(engine, "Prefabs/Broken")) pointers.push_back(e.pointer);
        EXPECT_EQ(pointers, expected) << "build " << build;
        LogCapture capture;
        EXPECT_EQ(Make("Prefabs/Broken"), nullptr);
        EXPECT_EQ(capture.Entries().size(), expected.size()) << "build " << build;
        // The path "Water" does match a child of the nested template, so this override fails for
        // its component and not for its path, unlike the one for "Lava".
        EXPECT_TRUE(capture.ContainsSubstring("'Water' has no Marker to override"));
        EXPECT_EQ(scene().ObjectCount(), 0u);
    }
}

// A copy of a template with its data changed builds what it now says, not what the original
// built.
TEST_F(TemplateTest, AChangedCopyOfATemplateBuildsItsOwnData) {
    // Made in memory, with no file behind it, so nothing here depends on the cache of Resources.
    Template original("Prefabs/Mine", "mine.json", Json::parse(R"({"name": "First"})"));
    SceneObject* first = Instantiate(engine, original);
    ASSERT_NE(first, nullptr);
    // The copy is taken after the original was built, so anything the original kept from that
    // build could come along. The changed data has to win over it.
    Template copy = original;
    copy.doc["name"] = "Second";
    SceneObject* second = Instantiate(engine, copy);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->name(), "First");
    EXPECT_EQ(second->name(), "Second");
}

// Asking for something that is not there gives an empty result and logs nothing, so callers can
// probe for optional files. The case is different when a template's own field names a missing
// template: that is an error.
TEST_F(TemplateTest, MissingTemplateIsAbsentAndNotAnError) {
    Resources* res = engine.FindModule<Resources>();
    LogCapture capture;
    EXPECT_EQ(res->LoadTemplate("Prefabs/None"), nullptr);
    EXPECT_FALSE(res->LoadText("None").has_value());
    EXPECT_TRUE(capture.Entries().empty());
}

// The path is given without its extension, and both .json and .txt files are found. The contents
// come back as they are, without being parsed, and a path that climbs out of the asset folder
// finds nothing.
TEST_F(TemplateTest, TextAssetsTakeAnyExtension) {
    test::WriteFile(dir / "SecretConfig.json", "{\"k\": 1}");
    test::WriteFile(dir / "Localization/ja.txt", "テキスト");
    Resources* res = engine.FindModule<Resources>();
    EXPECT_EQ(res->LoadText("SecretConfig"), std::optional<std::string>("{\"k\": 1}"));
    EXPECT_EQ(res->LoadText("Localization/ja"), std::optional<std::string>("テキスト"));
    EXPECT_FALSE(res->LoadText("../etc/passwd").has_value());
}

// Found files are remembered, missing ones are looked for again, and ClearCache forgets both.
TEST_F(TemplateTest, AFileAddedAfterAMissIsFoundAndClearCacheForgetsWhatWasFound) {
    Resources* res = engine.FindModule<Resources>();
    EXPECT_FALSE(res->Exists("Prefabs/Late"));
    Put("Prefabs/Late", "{\"name\": \"Late\"}");
    EXPECT_TRUE(res->Exists("Prefabs/Late")) << "made after the miss";
    EXPECT_EQ(res->FindFile("Prefabs/Late"), (dir / "Prefabs/Late.json").string());
    std::filesystem::remove(dir / "Prefabs/Late.json");
    res->ClearCache();
    EXPECT_FALSE(res->Exists("Prefabs/Late")) << "gone, and forgotten by ClearCache";
}

// Two ways of naming an inner object meet here. An override's path goes by object names below the
// nested root ("Water"), while a reference goes by ids, with the id of the nested template in
// front ("pool/water").
TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndExposeTheirIds) {
    Put("Prefabs/Pool", R"({"name": "Pool", "id": "root", "tag": "PoolWater",
        "components": [{"type": "Rival", "fields": {"speed": 2}}],
        "children": [{"name": "Water", "id": "water", "components": [{"type": "Rival"}]}]})");
    Put("Prefabs/Course", R"({"name": "Course", "id": "c",
        "components": [{"type": "Racer", "fields": {"body": {"ref": "pool/water"}}}],
        "children": [{"template": "Prefabs/Pool", "id": "pool", "name": "Pool A", "position": [0, 0, 50],
           "overrides": [{"path": "Water", "active": false, "components": [{"type": "Rival", "fields": {"speed": 7}}]}]}]})");
    SceneObject* c = Make("Prefabs/Course");
    ASSERT_NE(c, nullptr);
    SceneObject& pool = c->transform().GetChild(0).gameObject();
    EXPECT_EQ(pool.name(), "Pool A");
    // The place that nests the template sets a name and a position but no tag, so the tag still
    // comes from the nested file.
    EXPECT_EQ(pool.tag(), "PoolWater");
    EXPECT_EQ(pool.transform().localPosition().z, 50);
    EXPECT_EQ(pool.GetComponent<Rival>()->speed, 2);
    SceneObject& water = pool.transform().GetChild(0).gameObject();
    EXPECT_FALSE(water.activeSelf());
    // Water's Rival has no speed in the nested file and would keep its default of 1; the override
    // makes it 7. The root's own Rival stays at 2.
    EXPECT_EQ(water.GetComponent<Rival>()->speed, 7);
    EXPECT_EQ(c->GetComponent<Racer>()->body.Get(), &water);
}

// Checks the same rule in a template and in an override, where the empty path "" stands for the
// nested root itself.
TEST_F(TemplateTest, EmptyFieldsOnAComponentWithoutFieldsAreAccepted) {
    Put("Prefabs/Flag", R"({"name": "Flag", "components": [{"type": "Marker", "fields": {}}]})");
    Put("Prefabs/Course", R"({"name": "Course", "children": [{"template": "Prefabs/Flag",
        "overrides": [{"path": "", "components": [{"type": "Marker", "fields": {}}]}]}]})");
    // Stays in place over both builds: it explains a failure of the first one and catches the
    // error expected from the second.
    LogCapture capture;
    SceneObject* c = Make("Prefabs/Course");
    ASSERT_NE(c, nullptr) << (capture.Entries().empty() ? "" : capture.Entries()[0].text);
    EXPECT_NE(c->transform().GetChild(0).gameObject().GetComponent<Marker>(), nullptr);
    Put("Prefabs/Course", R"({"name": "Course", "children": [{"template": "Prefabs/Flag",
        "overrides": [{"path": "", "components": [{"type": "Marker", "fields": {"size": 2}}]}]}]})");
    engine.FindModule<Resources>()->ClearCache();
    EXPECT_EQ(Make("Prefabs/Course"), nullptr);
    EXPECT_TRUE(capture.ContainsSubstring("Marker has no editor-set fields"));
}

// The loop has to be noticed while the nested templates are followed, since building it would
// never come to an end.
TEST_F(TemplateTest, ATemplateThatNestsItselfIsRefused) {
    Put("Prefabs/Loop", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
    LogCapture capture;
    EXPECT_EQ(Make("Prefabs/Loop"), nullptr);
    EXPECT_TRUE(capture.ContainsSubstring("the template \"Prefabs/Loop\" nests itself"));
}

// A clone is a copy of the tree as it stands. References that point inside the tree move to the
// matching part of the clone, and those that point outside keep their target.
TEST_F(TemplateTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
    Put("Prefabs/Set", R"({"name": "Set", "id": "set",
        "components": [{"type": "Racer", "fields": {"body": {"ref": "body"}, "gems": [{"ref": "body"}],
            "onGoal": [{"target": {"ref": "set"}, "component": "Racer", "method": "Say", "arg": "x"}]}}],
        "children": [{"name": "Body", "id": "body"}]})");
    SceneObject* original = Make("Prefabs/Set");
    ASSERT_NE(original, nullptr);
    SceneObject* outside = scene().CreateObject("Outside");
    auto* rival = outside->AddComponent<Rival>();
    auto* r = original->GetComponent<Racer>();
    // These changes are made after the build, so the clone can have them only if it copies the
    // live object and not the template's data.
    r->_enemy = rival;
    r->lanes.push_back(Lane{4, Ref<SceneObject>(outside)});
    r->laps = 12;
    original->transform().SetLocalPosition({3, 0, 0});

    SceneObject* clone = Instantiate(*original);
    ASSERT_NE(clone, nullptr);
    auto* rc = clone->GetComponent<Racer>();
    ASSERT_NE(rc, r);
    SceneObject* cloneBody = &clone->transform().GetChild(0).gameObject();
    EXPECT_NE(cloneBody, r->body.Get());
    EXPECT_EQ(rc->body.Get(), cloneBody);
    EXPECT_EQ(rc->gems[0].Get(), cloneBody);
    EXPECT_EQ(rc->_enemy.Get(), rival);               // outside the tree: unchanged
    EXPECT_EQ(rc->lanes[0].marker.Get(), outside);
    EXPECT_EQ(rc->laps, 12);
    EXPECT_EQ(clone->transform().position().x, 3);
    rc->onGoal.Invoke();
    EXPECT_EQ(rc->said.size(), 1u);                   // the clone's event calls the clone
    EXPECT_TRUE(r->said.empty());
}

// A tree of more objects and components than a clone keeps in its short list: references to
// ones listed before and after the list ran over are remapped alike.
TEST_F(TemplateTest, ACloneOfALargeTreeRemapsReferencesToEveryPart) {
    Put("Prefabs/Set", R"({"name": "Set", "components": [{"type": "Racer", "fields": {"body": {"ref": "body"}}}],
        "children": [{"name": "Body", "id": "body"}]})");
    SceneObject* original = Make("Prefabs/Set");
    ASSERT_NE(original, nullptr);
    Rival* lastRival = nullptr;
    SceneObject* last = nullptr;
    // Body is child 0 and the extras follow as children 1 to 40, so GetChild(40) below is the last
    // one. With the root that makes 42 objects, plus a Rival on each extra.
    for (int i = 0; i < 40; ++i) {
        last = scene().CreateObject("Extra" + std::to_string(i), original);
        lastRival = last->AddComponent<Rival>();
    }
    auto* r = original->GetComponent<Racer>();
    r->_enemy = lastRival;
    r->lanes.push_back(Lane{1, Ref<SceneObject>(last)});

    SceneObject* clone = Instantiate(*original);
    ASSERT_NE(clone, nullptr);
    auto* rc = clone->GetComponent<Racer>();
    SceneObject* cloneLast = &clone->transform().GetChild(40).gameObject();
    // Body was listed near the start and the last extra near the end, so the checks cover both
    // ends of the tree, for objects and for a component.
    EXPECT_EQ(rc->body.Get(), &clone->transform().GetChild(0).gameObject());
    EXPECT_EQ(rc->lanes[0].marker.Get(), cloneLast);
    EXPECT_EQ(rc->_enemy.Get(), cloneLast->GetComponent<Rival>());
}

// The first Invoke reaches both listeners and the second reaches only the call from the template.
// That leaves the runtime count at 1 and two entries in said.
TEST_F(TemplateTest, EventsKeepEditorCallsWhenRuntimeListenersAreRemoved) {
    Put("Prefabs/E", R"({"name": "E", "id": "e", "components": [{"type": "Racer", "fields": {
        "onGoal": [{"target": {"ref": "e"}, "component": "Racer", "method": "Say", "arg": "bound"}]}}]})");
    auto* r = Make("Prefabs/E")->GetComponent<Racer>();
    int runtime = 0;
    r->onGoal.AddListener([&] { ++runtime; });
    r->onGoal.Invoke();
    r->onGoal.RemoveAllListeners();
    r->onGoal.Invoke();
    EXPECT_EQ(runtime, 1);
    EXPECT_EQ(r->said.size(), 2u);
}

// Ids belong to the whole scene file, so A can refer to B, a separate root that is written after
// it.
TEST_F(TemplateTest, ScenesShareIdsAcrossRoots) {
    Put("Scenes/S", R"({"roots": [
        {"name": "A", "id": "a", "components": [{"type": "Racer", "fields": {"body": {"ref": "b"}}}]},
        {"name": "B", "id": "b"}]})");
    ASSERT_TRUE(LoadScene(engine, "Scenes/S"));
    EXPECT_EQ(scene().Find("A")->GetComponent<Racer>()->body.Get(), scene().Find("B"));
}

TEST_F(TemplateTest, DescribeObjectPrintsFieldsInDeclarationOrder) {
    Put("Prefabs/D", R"({"name": "D", "components": [{"type": "Rival", "fields": {"speed": 4}}]})");
    // The description has the shape of a template, with a list of components that each have a type
    // and fields, so it is read with the same keys.
    Json d = DescribeObject(*Make("Prefabs/D"));
    EXPECT_EQ(d["components"][0]["type"], "Rival");
    EXPECT_EQ(d["components"][0]["fields"]["speed"], 4.0);
}

}  // namespace mf
