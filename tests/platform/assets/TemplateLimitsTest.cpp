#include <gtest/gtest.h>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneObject.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {

namespace {

// A chain of `depth` objects, each the only child of the one before.
std::string Chain(int depth) {
    std::string json;
    for (int i = 0; i < depth; ++i) json += R"({"name": "n", "children": [)";
    json += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) json += "]}";
    return json;
}

}  // namespace

class TemplateLimitsTest : public test::EngineFixture {
protected:
    TemplateLimitsTest() { engine.AddModule<Resources>(dir.str()); }
    test::TempDir dir;
};

// A file nested thousands deep used to overflow the stack while it was built.
TEST_F(TemplateLimitsTest, DeeplyNestedObjectsAreRefusedWithTheReason) {
    test::WriteFile(dir / "Prefabs/Deep.json", Chain(5000));
    LogCapture capture;
    EXPECT_EQ(Instantiate(engine, "Prefabs/Deep"), nullptr);
    EXPECT_TRUE(capture.ContainsSubstring("objects are nested more than 100 levels deep"));
    StepFrames(1);
    EXPECT_TRUE(scene().roots().empty());
}

TEST_F(TemplateLimitsTest, ObjectsUpToTheLimitBuild) {
    test::WriteFile(dir / "Prefabs/Deep.json", Chain(99));
    SceneObject* root = Instantiate(engine, "Prefabs/Deep");
    ASSERT_NE(root, nullptr);
    int depth = 1;
    for (const SceneObject* o = root; !o->children().empty(); o = o->children().front().get()) ++depth;
    EXPECT_EQ(depth, 100);
}

// The parser refuses such a number with an error of another kind than a syntax error, which
// used to escape and end the program.
TEST_F(TemplateLimitsTest, ANumberBeyondADoubleIsAnErrorNamingTheFile) {
    test::WriteFile(dir / "Prefabs/Huge.json", R"({"name": "h", "position": [1e400, 0, 0]})");
    test::WriteFile(dir / "Scenes/Huge.json", R"({"roots": [{"name": "h", "position": [-1e3083, 0, 0]}]})");
    LogCapture capture;
    EXPECT_EQ(Instantiate(engine, "Prefabs/Huge"), nullptr);
    EXPECT_FALSE(LoadScene(engine, "Scenes/Huge"));
    auto errors = ValidateTemplate(engine, "Prefabs/Huge");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("Huge.json"), std::string::npos);
    EXPECT_NE(errors[0].ToString().find("number overflow"), std::string::npos);
    EXPECT_TRUE(capture.ContainsSubstring("Scenes/Huge.json"));
}

}  // namespace mf
