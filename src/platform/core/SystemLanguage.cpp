/*
 * Translates language tags to engine language values, and those values to names. A tag is cut,
 * lower-cased and checked before its first part is looked up in a fixed table; Chinese is settled
 * earlier, because script and region decide between its variants. The name lookup is separate and
 * indexes a second table by the enum's number. Nothing here keeps state between calls.
 */
#include "platform/core/SystemLanguage.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace mf {
namespace {

// Indexed by the enum's value, so the order must match SystemLanguage exactly: entry 6 is Chinese
// and entry 42 Unknown.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech",
    "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek",
    "Hebrew", "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian",
    "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian",
    "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown"};

// Several codes may share a language, as "no", "nb" and "nn" do. Codes must be lower case, since
// they are compared with a lower-cased tag.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},     {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for most negative values, which a plain char can hold for non-ASCII
    // bytes; hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage lang) {
    // A negative value becomes a huge index and so also gives "Unknown".
    auto i = static_cast<size_t>(lang);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<SystemLanguage> SystemLanguageFromTag(std::string_view tag) {
    // Drop an encoding or modifier ("ja_JP.UTF-8", "sr@latin").
    tag = tag.substr(0, std::min(tag.find('.'), tag.find('@')));
    std::string t = Lower(tag);
    std::replace(t.begin(), t.end(), '_', '-');
    if (t.empty()) return std::nullopt;
    for (char c : t)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return std::nullopt;
    std::string primary = t.substr(0, t.find('-'));
    // For "zh_Hant_TW" the text is now "zh-hant-tw", giving primary "zh" and rest "hant-tw"; a
    // bare "zh" leaves rest empty.
    std::string rest = t.size() > primary.size() ? t.substr(primary.size() + 1) : "";
    if (primary == "zh") {
        // Scripts match as prefixes so that a region may follow, and they win over it:
        // "zh-Hans-HK" is simplified although "hk" alone means traditional.
        if (rest.starts_with("hans") || rest == "cn" || rest == "sg") return SystemLanguage::ChineseSimplified;
        if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        if (rest.empty()) return SystemLanguage::Chinese;
        return SystemLanguage::Chinese;
    }
    // The region plays no part here: "pt-br" and "pt" both give Portuguese.
    for (const auto& [code, lang] : kCodes)
        if (code == primary) return lang;
    return std::nullopt;
}

}  // namespace mf
