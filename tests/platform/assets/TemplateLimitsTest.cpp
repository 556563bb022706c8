#include <gtest/gtest.h>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneObject.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {

class TemplateLimitsTest : public test::EngineFixture {
protected:
    TemplateLimitsTest() { engine.AddModule<Resources>(dir.str()); }
    test::TempDir dir;
};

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
