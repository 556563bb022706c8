// An object template (editor data under assets/Prefabs) instantiated into a fresh engine, or a
// scene file loaded, as the game does with its levels, skins and screens. The input is the
// template's file; it may nest the shipped course pieces, or itself.
#include <filesystem>

#include "FuzzSupport.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneObject.hpp"

using namespace mf::fuzz;

namespace {

constexpr const char* PATH = "Prefabs/Fuzz";

struct World {
    World() {
        SilenceLog();
        namespace fs = std::filesystem;
        assets = ScratchPath("assets");
        fs::create_directories(assets + "/Prefabs");
        // Nested pieces resolve to the shipped ones, read only.
        for (const char* folder : {"Prefabs/Course", "Prefabs/Hud"})
            fs::create_directory_symlink(fs::path(MARROWFEN_SOURCE_DIR "/assets") / folder, fs::path(assets) / folder);
        file = assets + "/" + PATH + ".json";
    }
    std::string assets;
    std::string file;
};

World& TheWorld() {
    static World world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    WriteScratchFile(w.file, AsText(data, size));
    mf::Engine engine(1);
    engine.application().assetsPath = w.assets;
    auto& resources = engine.AddModule<mf::Resources>(w.assets);
    const mf::Template* t = resources.LoadTemplate(PATH);
    if (!t) return 0;
    if (t->IsScene()) {
        mf::LoadScene(engine, PATH);
        return 0;
    }
    auto errors = mf::ValidateTemplate(engine, PATH);
    mf::SceneObject* root = mf::Instantiate(engine, PATH);
    if ((root != nullptr) != errors.empty())
        Violation("validation and instantiation disagree about the template");
    if (root) {
        (void)mf::DescribeObject(*root);
        // A clone of what was built is what the game makes of pop-ups and flying gems.
        (void)mf::Instantiate(*root);
    }
    return 0;
}
