// The browser's variant of the renderer's shaders: the same GLSL with OpenGL ES 3.0's header.
#include <gtest/gtest.h>

#include "platform/render/gl/GlShader.hpp"

namespace mf::gl {
namespace {

TEST(GlShaderSourceTest, DesktopVersionLineBecomesEs300WithDefaultPrecisionAndTheBodyKept) {
    const std::string body = "\nlayout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
    struct Case {
        std::string source, expected;
    };
    const std::string es = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;";
    const Case cases[] = {
        {"#version 330 core" + body, es + body},
        {"\n  #version 330 core" + body, es + body},  // a raw string that starts on its own line
        {"#version 300 es" + body, "#version 300 es" + body},  // already for ES: left alone
        {body, body},                                          // no version line: left alone
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GlShader::ToEs300(c.source), c.expected) << c.source;
}

}  // namespace
}  // namespace mf::gl
