// The scene target and its smoothing pass.
#include "engine/render/scene_target.h"

#include <string>

#include "engine/render/shaders.h"

namespace ff {

// Keeps an offscreen colour texture and depth buffer to draw into, then draws the colour texture
// into the default framebuffer through the smoothing program. A frame calls bind(), draws the
// scene, then calls resolve(), which reads the size and texture that bind() set up. The
// constructor builds the program once and needs a current GL context.
SceneTarget::SceneTarget(GlApi api)
    : smooth_(
          buildProgram(api, "edge smoothing", shaders::kSmoothVertex, shaders::kSmoothFragment)) {
    texel_ = glGetUniformLocation(smooth_.id(), "uTexel");
    glUseProgram(smooth_.id());
    // A sampler uniform keeps its value with the program, so this one setting serves each
    // resolve(), which binds the colour texture to unit 0.
    glUniform1i(glGetUniformLocation(smooth_.id(), "uScene"), 0);
}

void SceneTarget::bind(glm::ivec2 size) {
    if (size != size_) {
        framebuffer_ = GlFramebuffer::create();
        color_ = GlTexture::create();
        depth_ = GlRenderbuffer::create();
        glBindTexture(GL_TEXTURE_2D, color_.id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The texture has level 0 only, so the default mipmapped filter would leave it incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_.id());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw RenderError("the " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                              " scene framebuffer is incomplete");
        // Stored only after the completeness check, so after a throw the next bind() at that size
        // allocates again.
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glViewport(0, 0, size_.x, size_.y);
}

void SceneTarget::resolve() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size_.x, size_.y);
    // These tests could reject or blend the covering triangle. They stay off afterwards, so later
    // passes must enable what they need.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(smooth_.id());
    glUniform2f(texel_, 1.0f / static_cast<float>(size_.x), 1.0f / static_cast<float>(size_.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_.id());
    glBindVertexArray(emptyVao_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace ff
