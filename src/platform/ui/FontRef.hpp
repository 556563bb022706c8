#pragma once
// An editor-set reference to a font by resource path ("Fonts/DejaVuSans"). The path is kept as
// written; the drawing side loads the font and falls back to its default when it is missing.
#include <string>

#include "platform/ui/SpriteRef.hpp"

namespace mf {

struct FontRef {
    std::string path;

    bool empty() const { return path.empty(); }
    bool operator==(const FontRef&) const = default;
};

template <>
struct FieldCodec<FontRef> {
    static void Read(const Json& j, FontRef& out, ReadContext& ctx) { ReadResourcePath(j, out.path, ctx, "font"); }
    static Json Write(const FontRef& v, const WriteContext&) { return v.empty() ? Json(nullptr) : Json(v.path); }
    static void Clone(const FontRef& s, FontRef& d, const CloneContext&) { d = s; }
};

}  // namespace mf
