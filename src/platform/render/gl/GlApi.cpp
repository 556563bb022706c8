/*
 * Defines the table of GL function pointers and fills it from the current context. The pointers
 * are null until Load has run, so it must come before UploadTexture or any other call through
 * them.
 */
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
// Goes on after a missing function, so that one run logs them all; the result is then false.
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

// Replaces the texture's level 0 and leaves the texture bound and the unpack alignment at 1.
void UploadTexture(GLuint texture, GLint internalFormat, int w, int h, GLenum format, const void* pixels) {
    BindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed: at GL's default alignment of 4, a 5-byte row would be read as 8.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // GL's default minifying filter needs mip levels, and only level 0 is given here.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace mf::gl
