// Small owners for OpenGL objects (each deletes its object when it goes, so it must go while
// its context is current) and shader program building with the dialect's prefix.
#pragma once

#include "engine/render/gl_headers.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/gl_api.h"

namespace ff {

struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename Kind>
class GlObject {
public:
    GlObject() = default;
    static GlObject create() { return GlObject(Kind::create()); }
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    explicit GlObject(GLuint id) : id_(id) {}
    void reset() {
        if (id_ != 0) Kind::destroy(id_);
        id_ = 0;
    }
    GLuint id_ = 0;
};

namespace gl_kind {
struct Buffer {
    static GLuint create();
    static void destroy(GLuint id);
};
struct VertexArray {
    static GLuint create();
    static void destroy(GLuint id);
};
struct Texture {
    static GLuint create();
    static void destroy(GLuint id);
};
struct Framebuffer {
    static GLuint create();
    static void destroy(GLuint id);
};
struct Renderbuffer {
    static GLuint create();
    static void destroy(GLuint id);
};
struct Program {
    static GLuint create();
    static void destroy(GLuint id);
};
}  // namespace gl_kind

using GlBuffer = GlObject<gl_kind::Buffer>;
using GlVertexArray = GlObject<gl_kind::VertexArray>;
using GlTexture = GlObject<gl_kind::Texture>;
using GlFramebuffer = GlObject<gl_kind::Framebuffer>;
using GlRenderbuffer = GlObject<gl_kind::Renderbuffer>;
using GlProgram = GlObject<gl_kind::Program>;

// A vertex buffer refilled every frame: it grows when it must and is otherwise rewritten in
// place, so steady frames allocate nothing.
class StreamBuffer {
public:
    StreamBuffer() : buffer_(GlBuffer::create()) {}
    GLuint id() const { return buffer_.id(); }
    // Binds the buffer to GL_ARRAY_BUFFER and fills it.
    void upload(const void* data, std::size_t bytes);

private:
    GlBuffer buffer_;
    std::size_t capacity_ = 0;
};

// The shader body with the version line (and, for ES, default precisions) in front, then
// the given preprocessor lines (e.g. "#define TEXTURED\n").
std::string shaderSource(GlApi api, std::string_view body, std::string_view defines = {});

// Compiles and links; throws RenderError with the compiler's log, naming the program.
GlProgram buildProgram(GlApi api, std::string_view name, std::string_view vertexBody,
                       std::string_view fragmentBody, std::string_view defines = {});

}  // namespace ff
