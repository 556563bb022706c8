#pragma once
// The device's culture for reading numbers: which characters separate decimals and digit
// groups. It follows the device's language and region, so a German device reads "1,5" as 1.5
// and an English one reads it as 15 (the comma groups digits there). The host sets the
// current culture from --language / --region or the environment before the game starts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mf {

struct Application;

struct Culture {
    std::string name;                  // "de-DE", "en", "" for the invariant culture
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";

    // Language-neutral: "." for decimals, "," for groups.
    static Culture Invariant();
    // The culture of a language tag ("de", "de_CH.UTF-8", "zh-Hans-CN") on a device in
    // `region` (ISO 3166, may be empty); a region inside the tag wins over `region`.
    static Culture For(std::string_view languageTag, std::string_view region);
    static Culture ForApplication(const Application& app);

    // The culture in effect for the process (main thread); invariant until a host sets it.
    static const Culture& Current();
    static void SetCurrent(Culture culture);
    // Makes the application's culture current and logs it; a run does this as soon as the
    // language and region are known, before any game code parses a number.
    static void PutInEffect(const Application& app);

    // A decimal integer: optional white space around, an optional sign, digits only.
    // Nothing when the text is not such a number or does not fit.
    std::optional<int64_t> ParseInt64(std::string_view text) const;
    std::optional<int32_t> ParseInt32(std::string_view text) const;
    // A decimal number: optional white space around, an optional sign, digits with this
    // culture's group separators, this culture's decimal separator, an optional exponent.
    // Nothing for other text, for values out of range and for NaN or infinities.
    std::optional<double> ParseDouble(std::string_view text) const;
    std::optional<float> ParseFloat(std::string_view text) const;
};

}  // namespace mf
