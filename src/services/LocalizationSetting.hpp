#pragma once
// The editor-authored settings asset "Localization/LocalizationSetting": one font file name per
// language, each a resource under "Fonts/".
#include <string>

#include "platform/assets/Resources.hpp"

namespace Orbel::Localization {

class LocalizationSetting : public mf::SettingsAsset {
public:
    static constexpr const char* RESOURCE_PATH = "Localization/LocalizationSetting";

    template <class V>
    void Fields(V& v) {
        v("_enFontFileName", _enFontFileName);
        v("_jaFontFileName", _jaFontFileName);
        v("_cnFontFileName", _cnFontFileName);
    }

    // English, and the default font.
    const std::string& enFontFileName() const { return _enFontFileName; }
    const std::string& jaFontFileName() const { return _jaFontFileName; }
    const std::string& cnFontFileName() const { return _cnFontFileName; }

private:
    std::string _enFontFileName;
    std::string _jaFontFileName;
    std::string _cnFontFileName;
};

}  // namespace Orbel::Localization
