// What particle emitters hand the renderer: one frame's particles in world space. Emitters
// add theirs before the frame renders (Renderer::particles()); the renderer empties the batch
// once it has drawn it.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace ff {

struct Particle {
    glm::vec3 position{0.0f};
    float size = 0.1f;      // world units across
    glm::vec4 color{1.0f};  // straight alpha
};

using ParticleBatch = std::vector<Particle>;

}  // namespace ff
