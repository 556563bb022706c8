#pragma once
// A compiled and linked GLSL program with its uniform locations looked up by name.
#include <map>
#include <string>

namespace mf::gl {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False (and the compiler's text in the log) when a stage does not compile or link.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Use() const;
    void Release();
    int Uniform(const char* name);
    unsigned id() const { return program_; }

    // The same GLSL 3.30 core source for an OpenGL ES 3.0 (WebGL 2) context: its version line
    // becomes "#version 300 es" and one line sets high precision by default; the rest is kept.
    // Text without that version line is returned as is.
    static std::string ToEs300(const std::string& source);

private:
    unsigned program_ = 0;
    std::map<std::string, int> uniforms_;
};

}  // namespace mf::gl
