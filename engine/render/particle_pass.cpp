// The particle pass: quads spanned by the camera's right and up axes, built on the CPU each
// frame (particles move every frame anyway), with a shared index pattern.
#include "engine/render/particle_pass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/shaders.h"

namespace ff {

// Draws a frame's particles as one indexed, blended draw call. The constructor records the
// attribute layout and the index buffer binding in a vertex array, so render() has only to bind
// that array. render() orders particle indices by depth, expands the ones in front of the camera
// into four vertices apiece in scratch_, extends the index buffer when this frame needs more than
// indexedParticles_, then uploads and draws.
ParticlePass::ParticlePass(GlApi api)
    : program_(
          buildProgram(api, "particle", shaders::kParticleVertex, shaders::kParticleFragment)) {
    viewProjection_ = glGetUniformLocation(program_.id(), "uViewProjection");
    vao_ = GlVertexArray::create();
    indices_ = GlBuffer::create();
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    // The element buffer binding belongs to the bound vertex array, so it is made after
    // glBindVertexArray; render() counts on it when it fills the indices and draws from them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

void ParticlePass::render(const ParticleBatch& particles, const CameraFrame& camera,
                          RenderStats& stats) {
    if (particles.empty()) return;
    order_.clear();
    for (std::size_t i = 0; i < particles.size(); ++i)
        order_.emplace_back(glm::dot(particles[i].position - camera.position, camera.forward), i);
    std::sort(order_.begin(), order_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    scratch_.clear();
    const glm::vec2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& [depth, index] : order_) {
        const Particle& p = particles[index];
        if (depth <= 0.0f) continue;  // behind the camera
        const float half = p.size * 0.5f;
        // The corners run round the quad in order; with size 2, half is 1 and the corner (-1, 1)
        // lies one unit left of the centre and one up.
        for (const glm::vec2& c : corners)
            scratch_.push_back(
                {p.position + (camera.right * c.x + camera.up * c.y) * half, c, p.color});
    }
    const std::size_t count = scratch_.size() / 4;
    if (count == 0) return;

    glBindVertexArray(vao_.id());
    // The pattern depends only on the quad's number, so a longer buffer also serves smaller frames
    // and is rebuilt only to grow; quad 1 gives 4, 5, 6, 4, 6, 7.
    if (count > indexedParticles_) {
        std::vector<std::uint32_t> indices;
        indices.reserve(count * 6);
        for (std::uint32_t q = 0; q < count; ++q)
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        indexedParticles_ = count;
    }
    vertices_.upload(scratch_.data(), scratch_.size() * sizeof(Vertex));

    glUseProgram(program_.id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so coverage builds up: 0.5 over 0.5 leaves 0.75,
    // where the colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.particles += static_cast<int>(count);
}

}  // namespace ff
