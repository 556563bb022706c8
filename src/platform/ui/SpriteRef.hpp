#pragma once
// An editor-set reference to a picture by resource path ("Sprites/Gem"). The path is kept as
// written; the drawing side loads the picture and reports one that is missing.
#include <string>

#include "platform/assets/FieldCodec.hpp"

namespace mf {

struct SpriteRef {
    std::string path;

    bool empty() const { return path.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

// Reads a resource path written as a string, or null for none.
void ReadResourcePath(const Json& j, std::string& path, ReadContext& ctx, const char* kind);

template <>
struct FieldCodec<SpriteRef> {
    static void Read(const Json& j, SpriteRef& out, ReadContext& ctx) { ReadResourcePath(j, out.path, ctx, "sprite"); }
    static Json Write(const SpriteRef& v, const WriteContext&) { return v.empty() ? Json(nullptr) : Json(v.path); }
    static void Clone(const SpriteRef& s, SpriteRef& d, const CloneContext&) { d = s; }
};

}  // namespace mf
