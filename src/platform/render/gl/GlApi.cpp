#include "platform/render/gl/GlApi.hpp"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include "platform/core/Log.hpp"

namespace mf::gl {

#define MF_GL_DEFINE(type, name) type name = nullptr;
MF_GL_FUNCTIONS(MF_GL_DEFINE)
#undef MF_GL_DEFINE

#ifdef __EMSCRIPTEN__
// Linked in: every function exists once a WebGL 2 context is current.
bool Load() {
#define MF_GL_LOAD(type, name) name = ::gl##name;
    MF_GL_FUNCTIONS(MF_GL_LOAD)
#undef MF_GL_LOAD
    return true;
}
#else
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
#endif

}  // namespace mf::gl
