#pragma once
// The OpenGL 3.3 core functions the renderer uses, loaded through SDL once a context exists
// (Debian has no loader library; the prototypes come from <GL/glcorearb.h>). In the browser the
// same functions are WebGL 2's, from OpenGL ES 3.0's header.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace mf::gl {

#define MF_GL_FUNCTIONS(X)                                                                    \
    X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARPROC, Clear) X(PFNGLVIEWPORTPROC, Viewport) \
    X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(PFNGLBLENDFUNCPROC, BlendFunc)   \
    X(PFNGLDEPTHMASKPROC, DepthMask) X(PFNGLDEPTHFUNCPROC, DepthFunc)                          \
    X(PFNGLCULLFACEPROC, CullFace) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLGENBUFFERSPROC, GenBuffers)            \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                      \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                               \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)              \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)              \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLCREATEPROGRAMPROC, CreateProgram)    \
    X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)    \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)      \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLUNIFORM4FPROC, Uniform4f)            \
    X(PFNGLUNIFORM3FPROC, Uniform3f) X(PFNGLUNIFORM2FPROC, Uniform2f) X(PFNGLUNIFORM1FPROC, Uniform1f)                          \
    X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLDRAWELEMENTSPROC, DrawElements)                    \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLGENTEXTURESPROC, GenTextures)                    \
    X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLTEXIMAGE2DPROC, TexImage2D)                    \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) X(PFNGLTEXPARAMETERIPROC, TexParameteri)          \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLPIXELSTOREIPROC, PixelStorei)              \
    X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) X(PFNGLDELETETEXTURESPROC, DeleteTextures) \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLDELETESHADERPROC, DeleteShader)            \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLSCISSORPROC, Scissor) X(PFNGLFINISHPROC, Finish)     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                       \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)

#define MF_GL_DECLARE(type, name) extern type name;
MF_GL_FUNCTIONS(MF_GL_DECLARE)
#undef MF_GL_DECLARE

// Loads every function; false (with the missing one in the log) when the context lacks one.
bool Load();

// Binds `texture` and fills it with w x h tightly packed pixels of `format` (unsigned bytes),
// sampled linearly and clamped at the edges.
void UploadTexture(GLuint texture, GLint internalFormat, int w, int h, GLenum format, const void* pixels);

}  // namespace mf::gl
