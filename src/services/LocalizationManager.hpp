#pragma once
// Texts and fonts in English, Japanese or Chinese, chosen from the device's system language.
// One text table is loaded at start-up (InitFromBuild, a row of the game's module table that runs
// before the first scene loads); every look-up runs on the main thread. All members are static: there is
// one set of texts for the process.
//
// A text table ("Localization/en", "ja", "cn") is read as lines in pairs, key then text; line
// breaks may be CR LF, LF or CR, and in a text the two characters \n stand for a line break.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/EngineModule.hpp"
#include "platform/ui/FontRef.hpp"
#include "services/LocalizationSetting.hpp"

namespace mf {
class Engine;
class Text;
}  // namespace mf

namespace Orbel::Localization {

class LocalizationManager {
public:
    // "cn" for Chinese or Simplified Chinese, "ja" for Japanese, "en" for every other language
    // (Traditional Chinese included); read from the system on every call.
    static std::string language();
    // The settings' font file name for `language`; empty when the settings are missing.
    static std::string currentFontFileName();

    // Start-up hook: binds the engine whose language and resources are used, then Init. When
    // that engine is destroyed, everything is forgotten as by Reset.
    static void InitFromBuild(mf::Engine& engine);
    // Loads the settings asset and adds the text table of `language` to the texts.
    static void Init();

    static std::string GetFontFilePath(const std::string& fileName) { return "Fonts/" + fileName; }
    // The font resource of that file name, looked for once per process; none when it is missing.
    static std::optional<mf::FontRef> GetFont(const std::string& fileName);
    static std::optional<mf::FontRef> GetFont();
    // The English font; none when the settings are missing.
    static std::optional<mf::FontRef> GetDefaultFont();
    // The text for `key`, or the empty string with an error in the log.
    static std::string GetText(const std::string& key);
    // The label shows GetText(key) in GetFont(); it keeps its own font when there is none.
    static void SetTextAndFont(mf::Text* text, const std::string& key);

    // Adds the pairs of one table's text (for Init; tests feed tables through it too).
    static void AddTable(std::string_view text, std::string_view source);
    // Forgets the texts, the settings, the fonts and the engine: for a host that starts another
    // engine in the same process, and for tests.
    static void Reset();

private:
    friend class LocalizationBinding;
    static mf::Engine* engine_;
    static std::map<std::string, std::string, std::less<>> _textMap;
    static std::shared_ptr<LocalizationSetting> _setting;
    static std::map<std::string, std::optional<mf::FontRef>, std::less<>> _fonts;
};

// The engine module that InitFromBuild adds to the engine it binds: when that engine is destroyed,
// LocalizationManager forgets it and what was read through it, so no later look-up reaches it.
class LocalizationBinding final : public mf::EngineModule {
public:
    explicit LocalizationBinding(const mf::Engine& engine) : engine_(engine) {}
    ~LocalizationBinding() override;

private:
    const mf::Engine& engine_;
};

}  // namespace Orbel::Localization
