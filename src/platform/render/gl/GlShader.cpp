#include "platform/render/gl/GlShader.hpp"

#include "platform/core/Log.hpp"
#include "platform/render/gl/GlApi.hpp"

namespace mf::gl {

static unsigned Compile(GLenum stage, const char* source, const std::string& name) {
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
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace mf::gl
