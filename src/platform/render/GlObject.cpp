/*
 * Makes GL objects and hands each name straight to an owner, whose Reset later comes back through
 * DeleteObject with the kind to free. A failed creation leaves the name at 0, which is an empty
 * owner. LinkProgram builds on CompileShader for both stages, and because everything is held by
 * owners, an early return frees whatever was made so far. ClearErrors and Failed are a pair that
 * brackets GL calls whose refusal shows only in the error flag.
 */
#include "platform/render/GlObject.h"

#include <GLES3/gl3.h>

#include <string>

namespace ts::gl {

void DeleteObject(ObjectKind kind, std::uint32_t name) {
    // The plural delete calls take a pointer to an array of names, so the name is copied into a
    // local and passed as an array of one.
    GLuint id = name;
    switch (kind) {
        case ObjectKind::Buffer:
            glDeleteBuffers(1, &id);
            break;
        case ObjectKind::VertexArray:
            glDeleteVertexArrays(1, &id);
            break;
        case ObjectKind::Texture:
            glDeleteTextures(1, &id);
            break;
        case ObjectKind::Shader:
            glDeleteShader(id);
            break;
        case ObjectKind::Program:
            glDeleteProgram(id);
            break;
        case ObjectKind::Framebuffer:
            glDeleteFramebuffers(1, &id);
            break;
        case ObjectKind::Renderbuffer:
            glDeleteRenderbuffers(1, &id);
            break;
    }
}

Buffer CreateBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray CreateVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

Texture CreateTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}

Framebuffer CreateFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}

Renderbuffer CreateRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return Renderbuffer(id);
}

Shader CompileShader(std::uint32_t type, std::string_view source, std::string* log) {
    Shader shader(glCreateShader(type));
    if (!shader) {
        if (log) *log = "glCreateShader failed";
        return {};
    }
    const GLchar* text = source.data();
    // A string_view need not end in a null character, so the length goes along; with a null length
    // pointer GL would read on until it met one.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader.Name(), 1, &text, &length);
    glCompileShader(shader.Name());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Name(), GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    if (log) {
        GLint size = 0;
        // The length reported here counts the closing null, so a buffer of this size holds the
        // whole text. It is 0 when there is no log, and then *log ends up empty.
        glGetShaderiv(shader.Name(), GL_INFO_LOG_LENGTH, &size);
        log->assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size > 0) glGetShaderInfoLog(shader.Name(), size, nullptr, log->data());
    }
    return {};
}

Program LinkProgram(std::string_view vertexSource, std::string_view fragmentSource, std::string* log) {
    Shader vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, log);
    if (!vertex) return {};
    Shader fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fragment) return {};
    Program program(glCreateProgram());
    if (!program) {
        if (log) *log = "glCreateProgram failed";
        return {};
    }
    glAttachShader(program.Name(), vertex.Name());
    glAttachShader(program.Name(), fragment.Name());
    glLinkProgram(program.Name());
    // GL keeps a deleted shader alive while it is attached to a program. Detaching both after the
    // link lets the two owners really free them at the end of this function; the linked program no
    // longer needs them.
    glDetachShader(program.Name(), vertex.Name());
    glDetachShader(program.Name(), fragment.Name());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Name(), GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    if (log) {
        GLint size = 0;
        glGetProgramiv(program.Name(), GL_INFO_LOG_LENGTH, &size);
        log->assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size > 0) glGetProgramInfoLog(program.Name(), size, nullptr, log->data());
    }
    return {};
}

void ClearErrors() {
#ifndef __EMSCRIPTEN__
    // GL may hold several error flags at once and each call returns and resets one, so the loop
    // runs until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
#endif
}

bool Failed() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    // Reading the flag also resets it, so a second call does not report the same error again.
    return glGetError() != GL_NO_ERROR;
#endif
}

}  // namespace ts::gl
