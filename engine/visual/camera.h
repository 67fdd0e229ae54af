// The camera component: how the scene is projected, what fills the background and the fog.
// The projection math needs no graphics context, so headless runs (and the automation
// interface) place objects on the screen exactly as windowed runs draw them.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/handle.h"

namespace ff {

class World;

enum class Projection { Perspective, Orthographic };
enum class CameraClear { Sky, Color };

template <>
struct EnumNames<Projection> {
    static constexpr std::pair<Projection, const char*> names[] = {
        {Projection::Perspective, "Perspective"}, {Projection::Orthographic, "Orthographic"}};
};
template <>
struct EnumNames<CameraClear> {
    static constexpr std::pair<CameraClear, const char*> names[] = {{CameraClear::Sky, "Sky"},
                                                                    {CameraClear::Color, "Color"}};
};

// A point projected onto the screen: pixels with the origin at the bottom left.
struct ScreenPoint {
    glm::vec2 position{0.0f};
    float depth = 0.0f;    // distance along the camera's forward axis
    bool inFront = false;  // false when the point is behind the camera's plane
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Component {
public:
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the vertical extent, world units
    float nearClip = 0.1f;
    float farClip = 200.0f;
    bool isMain = false;
    CameraClear clear = CameraClear::Sky;
    glm::vec4 clearColor{0.2f, 0.2f, 0.25f, 1.0f};
    glm::vec4 skyTop{0.35f, 0.62f, 0.95f, 1.0f};    // at the top of the screen
    glm::vec4 skyBottom{0.82f, 0.92f, 1.0f, 1.0f};  // at the bottom
    // Linear fog by depth along the view: none before fogStart, all fogColor from fogEnd.
    bool fog = false;
    glm::vec4 fogColor{0.82f, 0.92f, 1.0f, 1.0f};
    float fogStart = 30.0f;
    float fogEnd = 120.0f;
    // An overlay camera draws only the meshes under its subject, after the UI, into its
    // viewport over what is already there (depth cleared, colour kept), lit by the scene's sun
    // without shadows; the main camera and its shadows leave those meshes out. It is never the
    // main camera and ignores clear and sky. Disabled, or with its subject inactive or gone, it
    // draws nothing and the main camera sees the subject again.
    bool overlay = false;
    // x, y (bottom left), width and height as fractions of the screen; only overlays use it.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    Ref<GameObject> subject;

    // Left-handed: view space looks along +z with +y up.
    glm::mat4 viewMatrix() const;
    // aspect is width over height; depth maps to -1 (near) .. 1 (far).
    glm::mat4 projectionMatrix(float aspect) const;

    ScreenPoint worldToScreen(const glm::vec3& world, glm::vec2 screenSize) const;
    // The ray from the near plane through the screen point (pixels, origin bottom left).
    Ray screenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;

    // The enabled camera on an active object marked isMain and not an overlay, first in lookup
    // order; or none.
    static Camera* main(const World& world);
};

}  // namespace ff
