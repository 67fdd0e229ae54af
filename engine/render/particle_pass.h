// Drawing particles as camera-facing quads, blended from far to near.
#pragma once

#include <vector>

#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/scene_collect.h"
#include "engine/visual/particles.h"

namespace ff {

class ParticlePass {
public:
    explicit ParticlePass(GlApi api);
    // Into the bound framebuffer, depth tested against the scene but not written.
    void render(const ParticleBatch& particles, const CameraFrame& camera, RenderStats& stats);

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 corner;  // -1..1 across the particle
        glm::vec4 color;
    };
    GlProgram program_;
    GLint viewProjection_ = -1;
    GlVertexArray vao_;
    StreamBuffer vertices_;
    GlBuffer indices_;
    std::size_t indexedParticles_ = 0;  // how many particles the index buffer covers
    std::vector<std::pair<float, std::size_t>> order_;
    std::vector<Vertex> scratch_;
};

}  // namespace ff
