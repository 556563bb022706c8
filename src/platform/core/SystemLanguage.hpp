#pragma once
// The device languages the engine reports, with their stable numeric values
// (Chinese = 6 stands for Chinese of no stated script).
#include <optional>
#include <string>
#include <string_view>

namespace mf {

enum class SystemLanguage {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5,
    Chinese = 6, Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12,
    Finnish = 13, French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18,
    Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24,
    Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30,
    SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
    Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40,
    ChineseTraditional = 41, Unknown = 42,
};

std::string_view SystemLanguageName(SystemLanguage lang);
// A language tag ("en", "ja", "zh-Hans", "zh-Hant", "zh", "fr-CA", "pt_BR.UTF-8") to a
// language; nothing when the tag is malformed or names no language we know.
std::optional<SystemLanguage> SystemLanguageFromTag(std::string_view tag);

}  // namespace mf
