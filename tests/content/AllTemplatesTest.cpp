#include <gtest/gtest.h>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

// Broken editor data fails here, not in a player's hands. The templates name the game's
// components, so this runs with the game linked.
TEST(AllTemplatesTest, EveryTemplateUnderAssetsBuildsWithoutErrors) {
    Engine engine;
    Resources& res = engine.AddModule<Resources>(MARROWFEN_SOURCE_DIR "/assets");
    auto paths = res.AllTemplatePaths();
    EXPECT_FALSE(paths.empty());
    for (const auto& path : paths) {
        auto errors = ValidateTemplate(engine, path);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    }
}

}  // namespace mf
