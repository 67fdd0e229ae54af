// OpenGL object owners and shader programs.
#include "engine/render/gl.h"

#include <algorithm>
#include <vector>

namespace ff {
namespace gl_kind {

// Supplies the create and destroy calls through which GlObject owns each kind of OpenGL object,
// and builds shader programs on top of them. buildProgram() has compile() assemble each stage with
// shaderSource(), then links the two, and a failure at either step throws RenderError with the log
// read by infoLog(). StreamBuffer::upload() refills a buffer whose storage grows but does not
// shrink. Apart from shaderSource(), these functions call OpenGL and need a current context.
GLuint Buffer::create() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}
void Buffer::destroy(GLuint id) {
    glDeleteBuffers(1, &id);
}

GLuint VertexArray::create() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
}
void VertexArray::destroy(GLuint id) {
    glDeleteVertexArrays(1, &id);
}

GLuint Texture::create() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}
void Texture::destroy(GLuint id) {
    glDeleteTextures(1, &id);
}

GLuint Framebuffer::create() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return id;
}
void Framebuffer::destroy(GLuint id) {
    glDeleteFramebuffers(1, &id);
}

GLuint Renderbuffer::create() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return id;
}
void Renderbuffer::destroy(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}

GLuint Program::create() {
    return glCreateProgram();
}
void Program::destroy(GLuint id) {
    glDeleteProgram(id);
}

}  // namespace gl_kind

namespace {

// Deletes the shader on every way out of buildProgram(), a throw included. Copying is barred
// because two owners would delete the same id.
struct ShaderObject {
    GLuint id;
    explicit ShaderObject(GLenum stage) : id(glCreateShader(stage)) {}
    ~ShaderObject() { glDeleteShader(id); }
    ShaderObject(const ShaderObject&) = delete;
    ShaderObject& operator=(const ShaderObject&) = delete;
};

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null. An empty log reports 0, and the one zero byte
    // kept here still makes a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

void compile(const ShaderObject& shader, GlApi api, std::string_view body, std::string_view defines,
             const std::string& what) {
    const std::string source = shaderSource(api, body, defines);
    const char* text = source.c_str();
    // With no length array, OpenGL reads up to the null, which c_str() provides.
    glShaderSource(shader.id, 1, &text, nullptr);
    glCompileShader(shader.id);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
        throw RenderError("cannot compile the " + what + ": " + infoLog(shader.id, false));
}

}  // namespace

void StreamBuffer::upload(const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    if (bytes > capacity_) {
        // Doubling keeps reallocations rare: uploads of 1000, 1200 and 1500 bytes give capacities
        // of 1000, 2000 and 2000.
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

std::string shaderSource(GlApi api, std::string_view body, std::string_view defines) {
    // ES fragment shaders have no default float precision, nor any for shadow samplers.
    const char* prefix = api == GlApi::Es
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                               "precision highp sampler2DShadow;\n"
                             : "#version 330 core\n";
    // The version line must lead, so the body cannot carry its own. The parts are joined as they
    // are, so the defines must end in a newline.
    return std::string(prefix).append(defines).append(body);
}

GlProgram buildProgram(GlApi api, std::string_view name, std::string_view vertexBody,
                       std::string_view fragmentBody, std::string_view defines) {
    const std::string label(name);
    ShaderObject vertex(GL_VERTEX_SHADER);
    ShaderObject fragment(GL_FRAGMENT_SHADER);
    compile(vertex, api, vertexBody, defines, label + " vertex shader");
    compile(fragment, api, fragmentBody, defines, label + " fragment shader");
    // Owned from here on, so a failed link deletes the program as the exception leaves.
    GlProgram program = GlProgram::create();
    glAttachShader(program.id(), vertex.id);
    glAttachShader(program.id(), fragment.id);
    glLinkProgram(program.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
        throw RenderError("cannot link the " + label + " program: " + infoLog(program.id(), true));
    // OpenGL keeps a deleted shader alive while it is attached; detaching lets the ShaderObject
    // destructors really free both.
    glDetachShader(program.id(), vertex.id);
    glDetachShader(program.id(), fragment.id);
    return program;
}

}  // namespace ff
