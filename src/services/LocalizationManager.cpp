/*
 * Turns a key into a text and a file name into a font, for the one language the bound engine
 * reports. InitFromBuild binds the engine and loads the settings and one table; look-ups then read
 * the shared static maps and never load a table themselves. A look-up that finds nothing gives an
 * empty string or no font, so labels can still be filled after a failed load. Adding a table
 * overwrites keys already present, and only Reset, called directly or when the bound engine is
 * destroyed, empties the maps.
 */
#include "services/LocalizationManager.hpp"

#include "platform/assets/Resources.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/EngineModule.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"

namespace Orbel::Localization {

mf::Engine* LocalizationManager::engine_ = nullptr;
std::map<std::string, std::string, std::less<>> LocalizationManager::_textMap;
std::shared_ptr<LocalizationSetting> LocalizationManager::_setting;
std::map<std::string, std::optional<mf::FontRef>, std::less<>> LocalizationManager::_fonts;

namespace {

// The engine's resources, or a reader of its assets folder when no resources module was added.
template <class F>
auto WithResources(mf::Engine& engine, F&& use) {
    if (auto* resources = engine.FindModule<mf::Resources>()) return use(*resources);
    mf::Resources local(engine.application().assetsPath);
    return use(local);
}

// Splits at CR LF, LF and CR, tried in that order at each position; empty lines are kept, and
// the text after the last break is a line too.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // Skips the LF of a CR LF pair. Without this, a CR LF b would give "a", "" and "b",
            // and every later key would be paired with the wrong line.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        } else if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Scans left to right and consumes both characters of a match. A backslash before anything but n,
// or at the very end, is kept as it is; two backslashes and an n give one backslash and a line
// break.
std::string UnescapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string LocalizationManager::language() {
    // English is also the answer while no engine is bound.
    mf::SystemLanguage lang = engine_ ? engine_->application().systemLanguage : mf::SystemLanguage::English;
    if (lang == mf::SystemLanguage::Chinese || lang == mf::SystemLanguage::ChineseSimplified) return "cn";
    if (lang == mf::SystemLanguage::Japanese) return "ja";
    return "en";
}

std::string LocalizationManager::currentFontFileName() {
    if (!_setting) return "";
    std::string code = language();
    if (code == "ja") return _setting->jaFontFileName();
    if (code == "cn") return _setting->cnFontFileName();
    return _setting->enFontFileName();
}

LocalizationBinding::~LocalizationBinding() {
    // When another engine has been bound since, its texts and fonts must survive the end of this
    // one, hence the comparison of addresses.
    if (LocalizationManager::engine_ == &engine_) LocalizationManager::Reset();
}

void LocalizationManager::InitFromBuild(mf::Engine& engine) {
    // A second call for the same engine finds the binding already there, so one engine carries one
    // binding.
    if (!engine.FindModule<LocalizationBinding>()) engine.AddModule<LocalizationBinding>(engine);
    engine_ = &engine;
    Init();
}

void LocalizationManager::Init() {
    if (!engine_) {
        mf::Log::Error("LocalizationManager.Init: no engine is bound (InitFromBuild was not called)");
        return;
    }
    _setting = WithResources(*engine_, [](mf::Resources& r) {
        return r.LoadSettings<LocalizationSetting>(LocalizationSetting::RESOURCE_PATH);
    });
    if (!_setting)
        mf::Log::Error("設定ファイルが存在しません。メニューの「Tools/ローカライズ/設定ファイルを作成」を実行してください");
    // Missing settings do not end the start-up: the table is still loaded and texts work, while
    // GetFont() gives no font.
    std::string path = "Localization/" + language();
    auto text = WithResources(*engine_, [&](mf::Resources& r) { return r.LoadText(path); });
    if (!text) {
        mf::Log::Error(path + "が存在しません");
        return;
    }
    AddTable(*text, path);
}

void LocalizationManager::AddTable(std::string_view text, std::string_view source) {
    auto lines = SplitLines(text);
    size_t i = 0;
    // Takes two lines a step. Of the lines k1, t1, k2 only k1 is stored, because i stops at 2,
    // where no line follows. A key that occurs twice keeps its last text.
    for (; i + 1 < lines.size(); i += 2) _textMap[std::string(lines[i])] = UnescapeLineBreaks(lines[i + 1]);
    if (i < lines.size()) {
        mf::Log::Error(std::string(source) + ": line " + std::to_string(i + 1) + " \"" + std::string(lines[i]) +
                       "\" is a key without a text line after it; it is not stored");
    }
}

std::optional<mf::FontRef> LocalizationManager::GetFont(const std::string& fileName) {
    if (auto it = _fonts.find(fileName); it != _fonts.end()) return it->second;
    std::string path = GetFontFilePath(fileName);
    std::optional<mf::FontRef> font;
    if (engine_ && WithResources(*engine_, [&](mf::Resources& r) { return r.Exists(path); }))
        font = mf::FontRef{path};
    // A missing font is stored too, as an empty optional, so asking for the same name again does
    // not search the resources until Reset clears the map.
    _fonts.emplace(fileName, font);
    return font;
}

std::optional<mf::FontRef> LocalizationManager::GetFont() {
    // Without the settings no font file name is known: no font from here, the label keeps its own.
    if (!_setting) return std::nullopt;
    return GetFont(currentFontFileName());
}

std::optional<mf::FontRef> LocalizationManager::GetDefaultFont() {
    if (!_setting) return std::nullopt;
    return GetFont(_setting->enFontFileName());
}

std::string LocalizationManager::GetText(const std::string& key) {
    if (auto it = _textMap.find(key); it != _textMap.end()) return it->second;
    mf::Log::Error(key + "というキーは存在しません");
    return "";
}

void LocalizationManager::SetTextAndFont(mf::Text* text, const std::string& key) {
    if (!text) return;
    // An unknown key blanks the label, since GetText then returns the empty string.
    text->text = GetText(key);
    if (auto font = GetFont()) text->font = *font;
}

void LocalizationManager::Reset() {
    engine_ = nullptr;
    _textMap.clear();
    _setting.reset();
    _fonts.clear();
}

}  // namespace Orbel::Localization
