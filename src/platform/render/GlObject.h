#pragma once
// Move-only owners of OpenGL ES objects. Each holds one object name and deletes it when it goes; a
// default-made owner holds nothing. Made and destroyed only while the renderer's GL context is
// current, on the thread that owns it.
//
// This header is free of GL headers so that public renderer headers can hold these owners; the
// creating and deleting calls live in GlObject.cpp. Nothing outside platform/render and the window
// backends (platform/backend/desktop/window, platform/backend/web/window) calls GL.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ts::gl {

enum class ObjectKind : std::uint8_t {
    Buffer,
    VertexArray,
    Texture,
    Shader,
    Program,
    Framebuffer,
    Renderbuffer
};

// Deletes one object of the given kind; defined beside the GL calls.
void DeleteObject(ObjectKind kind, std::uint32_t name);

template <ObjectKind K>
class Object {
public:
    Object() = default;
    explicit Object(std::uint32_t name) : name_(name) {}
    ~Object() { Reset(); }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    Object& operator=(Object&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }

    // The GL name, 0 when empty.
    std::uint32_t Name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    void Reset() {
        if (name_ != 0) DeleteObject(K, std::exchange(name_, 0));
    }

private:
    std::uint32_t name_ = 0;
};

using Buffer = Object<ObjectKind::Buffer>;
using VertexArray = Object<ObjectKind::VertexArray>;
using Texture = Object<ObjectKind::Texture>;
using Shader = Object<ObjectKind::Shader>;
using Program = Object<ObjectKind::Program>;
using Framebuffer = Object<ObjectKind::Framebuffer>;
using Renderbuffer = Object<ObjectKind::Renderbuffer>;

Buffer CreateBuffer();
VertexArray CreateVertexArray();
Texture CreateTexture();
Framebuffer CreateFramebuffer();
Renderbuffer CreateRenderbuffer();

// Compiles one stage; `type` is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER. Empty on failure, with the
// compiler's log in *log when given.
Shader CompileShader(std::uint32_t type, std::string_view source, std::string* log = nullptr);

// Compiles and links a program from GLSL ES 3.00 sources. Empty on failure, with the log in *log.
Program LinkProgram(std::string_view vertexSource, std::string_view fragmentSource,
                    std::string* log = nullptr);

// Whether an upload the driver refused (out of memory, a size it will not take) shows in glGetError.
// On a native driver: ClearErrors before the upload, Failed after it. In WebGL each glGetError waits
// for the browser's GPU process to run everything queued (a frame's drawing, on a software rasteriser
// tens of milliseconds), so the browser build asks nothing (both do nothing there): WebGL tells a
// device out of memory by losing the context instead.
void ClearErrors();
bool Failed();

}  // namespace ts::gl
