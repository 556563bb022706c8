/*
 * Turns a pair of GLSL sources into one linked program and remembers its uniform locations. Build
 * compiles both stages through Compile, which rewrites the source for WebGL in Emscripten builds,
 * then links them; Use and Uniform work on the resulting program. Failures are logged and returned
 * as false, not thrown.
 */
#include "platform/render/gl/GlShader.hpp"

#include "platform/core/Log.hpp"
#include "platform/render/gl/GlApi.hpp"

namespace mf::gl {

std::string GlShader::ToEs300(const std::string& source) {
    static const std::string desktop = "#version 330 core";
    size_t at = source.find_first_not_of(" \t\r\n");
    if (at == std::string::npos || source.compare(at, desktop.size(), desktop) != 0) return source;
    // GLSL ES wants the version directive first, so whitespace before it is dropped. The newline
    // that followed the old directive is kept and ends the precision line.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;" +
           source.substr(at + desktop.size());
}

static unsigned Compile(GLenum stage, const char* desktopSource, const std::string& name) {
#ifdef __EMSCRIPTEN__
    // Holds the converted text alive until ShaderSource has copied it; `source` only points into
    // it.
    const std::string text = GlShader::ToEs300(desktopSource);
    const char* source = text.c_str();
#else
    const char* source = desktopSource;
#endif
    unsigned s = CreateShader(stage);
    ShaderSource(s, 1, &source, nullptr);
    CompileShader(s);
    int ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048];
        GetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::Error("OpenGL: shader " + name + " does not compile: " + info);
        DeleteShader(s);
        return 0;
    }
    return s;
}

GlShader::~GlShader() { Release(); }

void GlShader::Release() {
    // Zeroing the id makes a repeated call harmless, so the destructor can follow an explicit
    // Release.
    if (program_ && DeleteProgram) DeleteProgram(program_);
    program_ = 0;
    uniforms_.clear();
}

bool GlShader::Build(const std::string& name, const char* vs, const char* fs) {
    unsigned v = Compile(GL_VERTEX_SHADER, vs, name);
    unsigned f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        // The stage that did compile is not kept: nothing will link it.
        if (v) DeleteShader(v);
        if (f) DeleteShader(f);
        return false;
    }
    program_ = CreateProgram();
    AttachShader(program_, v);
    AttachShader(program_, f);
    LinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    DeleteShader(v);
    DeleteShader(f);
    int ok = 0;
    GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048];
        GetProgramInfoLog(program_, sizeof info, nullptr, info);
        Log::Error("OpenGL: shader " + name + " does not link: " + info);
        return false;
    }
    return true;
}

void GlShader::Use() const { UseProgram(program_); }

int GlShader::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = GetUniformLocation(program_, name);
    // A name the program lacks is cached too, as -1, which glUniform calls ignore.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace mf::gl
