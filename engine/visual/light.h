// The directional light component: the sun of a scene. It shines along its object's forward
// axis; the first enabled one in lookup order lights the scene.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace ff {

class World;

class DirectionalLight : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambientColor{0.45f, 0.5f, 0.6f};  // light from everywhere, on top of the sun
    bool shadows = true;

    static DirectionalLight* main(const World& world);
};

}  // namespace ff
