/*
 * Compiles and links the GLSL program that multiplies a texture sample by a vertex colour. A build
 * compiles the vertex stage, then the fragment stage, links them and looks up the uniforms; the
 * first failure stops it and returns false. Every step needs a current GL context.
 */
#include "gles/shaders.h"

#include <GLES2/gl2.h>

#include <vector>

namespace tarvex::gles {
namespace {

// Scale comes before offset: with x scale 0.0025 and offset -1, x = 800 lands at 1, the right edge
// of clip space.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_transform;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
}
)";

// Texture coordinates need more than mediump's 10 bits on large atlases.
constexpr const char* kPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)";

constexpr const char* kTexturedFragment = R"(
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Joins the sources in order into one shader. The caller owns the returned name; 0 means failure,
// with the shader already deleted.
GLuint compile(GLenum type, std::vector<const char*> sources, std::string* error) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, GLsizei(sources.size()), sources.data(), nullptr);
    glCompileShader(s);
    GLint done = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &done);
    if (done == GL_TRUE) return s;
    if (error) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    }
    glDeleteShader(s);
    return 0;
}

bool build(Program& p, const char* fragment, std::string* error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, {kVertexShader}, error);
    if (!vs) return false;
    // The precision block goes first because fragment shaders have no default float precision.
    const GLuint fs = compile(GL_FRAGMENT_SHADER, {kPrecision, fragment}, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    p.name = glCreateProgram();
    glAttachShader(p.name, vs);
    glAttachShader(p.name, fs);
    // Bindings take effect only at the next link, so they must precede it.
    glBindAttribLocation(p.name, kPositionAttribute, "a_position");
    glBindAttribLocation(p.name, kUvAttribute, "a_uv");
    glBindAttribLocation(p.name, kColorAttribute, "a_color");
    glLinkProgram(p.name);
    // Attached shaders are only marked here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        if (error) {
            char log[1024] = {};
            glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
            *error = std::string("program: ") + log;
        }
        destroyProgram(p);
        return false;
    }
    p.transform = glGetUniformLocation(p.name, "u_transform");
    p.sampler = glGetUniformLocation(p.name, "u_texture");
    if (p.sampler >= 0) {
        // glUniform1i writes to the current program, so this one is made current and stays so.
        glUseProgram(p.name);
        glUniform1i(p.sampler, 0);
    }
    return true;
}

}  // namespace

bool buildTexturedProgram(Program& p, std::string* error) {
    return build(p, kTexturedFragment, error);
}

void destroyProgram(Program& p) {
    if (p.name) glDeleteProgram(p.name);
    // Resetting makes a second call harmless.
    p = Program{};
}

}  // namespace tarvex::gles
