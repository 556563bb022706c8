// A localisation text table as Init loads it at start-up, in each of the three languages, with
// every key the game knows looked up afterwards. The input is the table's text.
#include <filesystem>

#include "FuzzSupport.hpp"
#include "platform/core/Engine.hpp"
#include "services/LocalizationKey.hpp"
#include "services/LocalizationManager.hpp"

using namespace mf::fuzz;
using Orbel::Localization::LocalizationKey;
using Orbel::Localization::LocalizationManager;

namespace {

constexpr mf::SystemLanguage LANGUAGES[] = {mf::SystemLanguage::English, mf::SystemLanguage::Japanese,
                                            mf::SystemLanguage::ChineseSimplified};
constexpr const char* CODES[] = {"en", "ja", "cn"};

struct World {
    World() {
        SilenceLog();
        assets = ScratchPath("assets");
        std::filesystem::create_directories(assets + "/Localization");
        std::filesystem::copy_file(MARROWFEN_SOURCE_DIR "/assets/Localization/LocalizationSetting.json",
                                   assets + "/Localization/LocalizationSetting.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string assets;
    // One engine for every input: only its language and assets folder are read, and both are
    // set again for each input.
    mf::Engine engine;
};

World& TheWorld() {
    static World world;
    return world;
}

void CheckText(const std::string& key, const std::string& text) {
    // Lines end at CR and LF, and each backslash-n becomes a line break: neither can be left.
    if (text.find('\r') != std::string::npos) Violation("a text keeps a carriage return: " + key);
    if (text.find("\\n") != std::string::npos) Violation("a text keeps a backslash-n: " + key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    const size_t language = size % 3;
    WriteScratchFile(w.assets + "/Localization/" + CODES[language] + ".txt", AsText(data, size));
    w.engine.application().assetsPath = w.assets;
    w.engine.application().systemLanguage = LANGUAGES[language];
    LocalizationManager::InitFromBuild(w.engine);
    for (std::string_view key : LocalizationKey::All)
        CheckText(std::string(key), LocalizationManager::GetText(std::string(key)));
    // The first line, which is a key whenever a line break follows it.
    std::string_view input = AsText(data, size);
    std::string first(input.substr(0, input.find_first_of("\r\n")));
    CheckText(first, LocalizationManager::GetText(first));
    (void)LocalizationManager::GetFont();
    // Forget the process-wide tables: the next input starts from nothing, as a new run would.
    LocalizationManager::Reset();
    std::filesystem::remove(w.assets + "/Localization/" + CODES[language] + ".txt");
    return 0;
}
