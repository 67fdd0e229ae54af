// The visual components: registration and their small helpers.
#include "engine/visual/visual_components.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"
#include "engine/visual/light.h"
#include "engine/visual/mesh_renderer.h"

#include <limits>

namespace ff {

// Gives the visual components their file-facing side. Materials are turned into readable text here
// and read from JSON, a mesh renderer combines its size with its transform, and a world is
// searched for its main light. Registration at the end ties field names to members and attaches
// range checks to some camera fields, the viewport's being a predicate of its own.
std::string FieldText<Material>::show(const Material& value) {
    return "color " + detail::fieldText(value.color) + ", emission " +
           detail::fieldText(value.emission) + (value.transparent ? ", transparent" : "");
}

// Reading fills a fresh Material, so an absent key takes that type's default, not what out held
// before. out is assigned last and stays untouched if a nested read throws.
void FieldCodec<Material>::read(const nlohmann::json& j, Material& out, FieldContext& ctx) {
    // A new material key needs an entry in this list, a block below and a place in show.
    ctx.checkKeys(j, {"color", "emission", "transparent"});
    Material m;
    if (auto it = j.find("color"); it != j.end()) {
        auto scope = ctx.at("color");
        FieldCodec<glm::vec4>::read(*it, m.color, ctx);
    }
    if (auto it = j.find("emission"); it != j.end()) {
        auto scope = ctx.at("emission");
        FieldCodec<glm::vec3>::read(*it, m.emission, ctx);
    }
    if (auto it = j.find("transparent"); it != j.end()) {
        auto scope = ctx.at("transparent");
        FieldCodec<bool>::read(*it, m.transparent, ctx);
    }
    out = m;
}

// glm::scale multiplies on the right, so size stretches the mesh along its own axes before the
// world matrix applies: with size.x 2, a vertex at x 0.5 moves to 1 first.
glm::mat4 MeshRenderer::modelMatrix() const {
    return glm::scale(transform().worldMatrix(), size);
}

// The first enabled light in search order wins; with none enabled the result is null, which
// callers must handle.
DirectionalLight* DirectionalLight::main(const World& world) {
    for (DirectionalLight* light : world.findObjectsOfType<DirectionalLight>())
        if (light->enabled()) return light;
    return nullptr;
}

namespace {

// A rect as fractions of the screen: inside it, with some area. The slack lets fractions that
// add up to one in decimal pass in floats.
struct ScreenRect {
    const char* expected =
        "[x, y, width, height] fractions of the screen, inside 0..1, with width and height above 0";
    bool accepts(const glm::vec4& r) const {
        constexpr float kSlack = 1e-5f;
        // The slack widens only the far edges: x 0.5 with width 0.6 sums to 1.1 and is refused. A
        // NaN fails its comparison, so it is refused too.
        return r.x >= 0.0f && r.y >= 0.0f && r.z > 0.0f && r.w > 0.0f &&
               r.x + r.z <= 1.0f + kSlack && r.y + r.w <= 1.0f + kSlack;
    }
};

}  // namespace

void registerVisualComponents(TypeRegistry& types) {
    constexpr double kEndless = std::numeric_limits<double>::infinity();
    registerComponent<MeshRenderer>(types, "MeshRenderer")
        .field("shape", &MeshRenderer::shape)
        .field("size", &MeshRenderer::size)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("emission", &MeshRenderer::emission)
        .field("transparent", &MeshRenderer::transparent)
        .field("castShadows", &MeshRenderer::castShadows);
    // viewport is checked as a whole because its limits join two components, x with width and y
    // with height.
    registerComponent<Camera>(types, "Camera")
        .field("projection", &Camera::projection)
        .field("fieldOfView", &Camera::fieldOfView,
               Within{0.0, 180.0, "an angle between 0 and 180 degrees"})
        .field("orthographicSize", &Camera::orthographicSize, Within{0.0, kEndless, "a size above 0"})
        .field("nearClip", &Camera::nearClip, Within{0.0, kEndless, "a distance above 0"})
        .field("farClip", &Camera::farClip, Within{0.0, kEndless, "a distance above 0"})
        .field("isMain", &Camera::isMain)
        .field("clear", &Camera::clear)
        .field("clearColor", &Camera::clearColor)
        .field("skyTop", &Camera::skyTop)
        .field("skyBottom", &Camera::skyBottom)
        .field("fog", &Camera::fog)
        .field("fogColor", &Camera::fogColor)
        .field("fogStart", &Camera::fogStart)
        .field("fogEnd", &Camera::fogEnd)
        .field("overlay", &Camera::overlay)
        .field("viewport", &Camera::viewport, ScreenRect{})
        .field("subject", &Camera::subject);
    registerComponent<DirectionalLight>(types, "DirectionalLight")
        .field("color", &DirectionalLight::color)
        .field("intensity", &DirectionalLight::intensity)
        .field("ambientColor", &DirectionalLight::ambientColor)
        .field("shadows", &DirectionalLight::shadows);
}

}  // namespace ff
