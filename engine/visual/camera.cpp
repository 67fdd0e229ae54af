// Camera projection math.
#include "engine/visual/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/world.h"

namespace ff {
namespace {

// Converts between world space and screen pixels, rebuilding the matrices from the transform and
// camera fields on each call. Projecting a point and casting a ray share the same view, projection
// and aspect, so the ray through a projected point in front leads back to it.
float aspectOf(glm::vec2 screenSize) {
    return screenSize.x > 0.0f && screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
}

}  // namespace

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // The camera's own up keeps the view defined when it looks straight up or down.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // Near 0 with far 0 becomes 0.0001 and 0.0011, which avoids dividing by zero in the
    // projection.
    const float nearZ = std::max(nearClip, 1e-4f);
    const float farZ = std::max(farClip, nearZ + 1e-3f);
    if (projection == Projection::Orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearZ, farZ);
    }
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    return glm::perspectiveLH_NO(fov, aspect, nearZ, farZ);
}

ScreenPoint Camera::worldToScreen(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(aspectOf(screenSize)) * view;
    ScreenPoint out;
    out.depth = view.z;
    out.inFront = view.z > 0.0f;
    // Perspective w equals view depth, so a point in the eye's plane keeps position (0, 0). Behind
    // the camera w is negative and the position comes out mirrored; check inFront before using it.
    if (clip.w != 0.0f) {
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        out.position = (ndc * 0.5f + 0.5f) * screenSize;
    }
    return out;
}

Ray Camera::screenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const {
    const glm::vec2 size = glm::max(screenSize, glm::vec2(1.0f));
    const glm::vec2 ndc = screen / size * 2.0f - 1.0f;
    const glm::mat4 inverse = glm::inverse(projectionMatrix(aspectOf(screenSize)) * viewMatrix());
    auto unproject = [&](float z) {
        const glm::vec4 p = inverse * glm::vec4(ndc, z, 1.0f);
        return glm::vec3(p) / p.w;
    };
    // Unprojecting both depth limits suits either projection: orthographic rays stay parallel and
    // differ only in origin.
    const glm::vec3 nearPoint = unproject(-1.0f);
    return Ray{nearPoint, glm::normalize(unproject(1.0f) - nearPoint)};
}

Camera* Camera::main(const World& world) {
    // Nothing is cached, so each call searches the world again.
    for (Camera* camera : world.findObjectsOfType<Camera>())
        if (camera->isMain && !camera->overlay && camera->enabled()) return camera;
    return nullptr;
}

}  // namespace ff
