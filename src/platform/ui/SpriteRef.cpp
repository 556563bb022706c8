/*
 * Reads a resource path from JSON: null clears it, a string replaces it, and other kinds are
 * reported and leave it unchanged.
 */
#include "platform/ui/SpriteRef.hpp"

namespace mf {

void ReadResourcePath(const Json& j, std::string& path, ReadContext& ctx, const char* kind) {
    if (j.is_null()) {
        path.clear();
        return;
    }
    if (!j.is_string()) return ctx.Fail(std::string("expected the resource path of a ") + kind + ", got " + JsonKind(j));
    path = j.get<std::string>();
}

}  // namespace mf
