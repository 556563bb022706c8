#pragma once
// A font resource ("Fonts/DejaVuSans"): names the TrueType file, installed by a system font
// package, that labels with this font are drawn in. The game ships no font files of its own; a
// label asks for a font by resource path, and glyphs the face lacks come from the renderer's
// fallback faces.
#include <string>

#include "platform/assets/Resources.hpp"

namespace mf {

class FontAsset : public SettingsAsset {
public:
    std::string file;  // absolute path of a .ttf or .ttc file (the first face of a collection)

    template <class V>
    void Fields(V& v) {
        v("file", file);
    }
};

}  // namespace mf
