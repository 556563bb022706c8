#include "platform/render/gl/GlApi.hpp"

#include <SDL.h>

#include "platform/core/Log.hpp"

namespace mf::gl {

#define MF_GL_DEFINE(type, name) type name = nullptr;
MF_GL_FUNCTIONS(MF_GL_DEFINE)
#undef MF_GL_DEFINE

bool Load() {
    bool ok = true;
#define MF_GL_LOAD(type, name)                                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));            \
    if (!name) {                                                                 \
        Log::Error("OpenGL: the context has no gl" #name);                       \
        ok = false;                                                              \
    }
    MF_GL_FUNCTIONS(MF_GL_LOAD)
#undef MF_GL_LOAD
    return ok;
}

}  // namespace mf::gl
