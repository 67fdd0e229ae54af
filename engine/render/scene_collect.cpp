// Gathering a frame's scene: cameras and lights resolve to plain values, meshes outside the
// camera's frustum are dropped, the rest are sorted into batches.
#include "engine/render/scene_collect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/scene/world.h"
#include "engine/visual/light.h"
#include "engine/visual/mesh_renderer.h"

namespace ff {
namespace {

struct Plane {
    glm::vec3 normal;
    float offset;
};

// The six planes of a view-projection's clip volume, normals pointing inwards.
std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 rows[] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                              row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        const float length = glm::length(glm::vec3(rows[i]));
        planes[i] = {glm::vec3(rows[i]) / length, rows[i].w / length};
    }
    return planes;
}

bool sphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& centre, float radius) {
    for (const Plane& p : planes)
        if (glm::dot(p.normal, centre) + p.offset < -radius) return false;
    return true;
}

// The frustum's corners, its far ones pulled in to the shadow distance.
std::array<glm::vec3, 8> shadowedCorners(const glm::mat4& viewProjection,
                                         const CameraFrame& camera) {
    const glm::mat4 inverse = glm::inverse(viewProjection);
    auto corner = [&](float x, float y, float z) {
        const glm::vec4 p = inverse * glm::vec4(x, y, z, 1.0f);
        return glm::vec3(p) / p.w;
    };
    std::array<glm::vec3, 8> out;
    int i = 0;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            const glm::vec3 nearPoint = corner(x, y, -1.0f);
            const glm::vec3 farPoint = corner(x, y, 1.0f);
            const float nearDepth = glm::dot(nearPoint - camera.position, camera.forward);
            const float farDepth = glm::dot(farPoint - camera.position, camera.forward);
            const float t =
                farDepth > nearDepth
                    ? std::clamp((kShadowDistance - nearDepth) / (farDepth - nearDepth), 0.0f, 1.0f)
                    : 1.0f;
            out[i++] = nearPoint;
            out[i++] = nearPoint + (farPoint - nearPoint) * t;
        }
    }
    return out;
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void extend(Bounds& b, bool& empty, const glm::vec3& lo, const glm::vec3& hi) {
    b.min = empty ? lo : glm::min(b.min, lo);
    b.max = empty ? hi : glm::max(b.max, hi);
    empty = false;
}

}  // namespace

std::optional<glm::mat4> fitShadow(const glm::vec3& lightDirection,
                                   const std::array<glm::vec3, 8>& viewCorners,
                                   const Bounds& scene) {
    const glm::vec3 d = glm::normalize(lightDirection);
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), d, up);
    auto lightBounds = [&](auto&& points) {
        Bounds b;
        bool empty = true;
        for (const glm::vec3& p : points) {
            const glm::vec3 q(view * glm::vec4(p, 1.0f));
            extend(b, empty, q, q);
        }
        return b;
    };
    std::array<glm::vec3, 8> sceneCorners;
    for (int i = 0; i < 8; ++i)
        sceneCorners[i] = {i & 1 ? scene.max.x : scene.min.x, i & 2 ? scene.max.y : scene.min.y,
                           i & 4 ? scene.max.z : scene.min.z};
    const Bounds seen = lightBounds(viewCorners);
    const Bounds all = lightBounds(sceneCorners);
    constexpr float kPad = 0.5f;
    glm::vec2 lo = glm::max(glm::vec2(seen.min), glm::vec2(all.min));
    glm::vec2 hi = glm::min(glm::vec2(seen.max), glm::vec2(all.max));
    if (lo.x > hi.x || lo.y > hi.y) return std::nullopt;
    lo -= kPad;
    hi += kPad;
    return glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, all.min.z - kPad, all.max.z + kPad) * view;
}

const Sprite* SceneCollector::sprite(const std::string& name) {
    if (name.empty()) return nullptr;
    const Sprite* found = sprites_ ? sprites_->find(name) : nullptr;
    if (!found && missingSprites_.insert(name).second)
        log::warn(
            "a MeshRenderer names the sprite \"{}\", which the sprite library does not have; drawn "
            "untextured",
            name);
    return found;
}

void SceneCollector::batch(const std::vector<Item>& items, std::vector<DrawBatch>& out) {
    for (const Item& item : items) {
        if (out.empty() || out.back().shape != item.shape || out.back().texture != item.texture ||
            out.back().first + out.back().count != frame_.instances.size())
            out.push_back({item.shape, item.texture, frame_.instances.size(), 0});
        frame_.instances.push_back(scratch_[item.instance]);
        ++out.back().count;
    }
}

// The casters inside the sun's box, batched by shape.
void SceneCollector::castShadows(const glm::mat4& shadowViewProjection) {
    const auto planes = frustumPlanes(shadowViewProjection);
    for (const Caster& c : casters_)
        if (sphereVisible(planes, c.centre, c.radius))
            shadowed_.push_back({c.shape, nullptr, 0.0f, c.instance});
    std::stable_sort(shadowed_.begin(), shadowed_.end(),
                     [](const Item& a, const Item& b) { return a.shape < b.shape; });
    batch(shadowed_, frame_.casters);
}

CameraFrame SceneCollector::readCamera(const Camera& camera, glm::vec2 screenSize) {
    const Transform& eye = camera.transform();
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    CameraFrame cam;
    cam.viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
    cam.position = eye.position();
    cam.right = eye.right();
    cam.up = eye.up();
    cam.forward = eye.forward();
    cam.clear = camera.clear;
    cam.clearColor = camera.clearColor;
    cam.skyTop = camera.skyTop;
    cam.skyBottom = camera.skyBottom;
    cam.fog = camera.fog;
    cam.fogColor = camera.fogColor;
    cam.fogStart = camera.fogStart;
    cam.fogEnd = camera.fogEnd;
    return cam;
}

// Every drawable mesh becomes an instance; the ones in view are queued opaque or transparent,
// the casters kept for the shadow pass. Returns the bounds of them all.
Bounds SceneCollector::gatherMeshes(const World& world) {
    const CameraFrame& cam = frame_.camera;
    const auto planes = frustumPlanes(cam.viewProjection);
    Bounds scene;
    bool empty = true;
    for (const MeshRenderer* mesh : world.findObjectsOfType<MeshRenderer>()) {
        if (!mesh->enabled()) continue;
        const glm::mat4 model = mesh->modelMatrix();
        const glm::mat3 linear(model);
        const glm::vec3 centre(model[3]);
        const float det = glm::determinant(linear);
        // Flattened to nothing, or broken by bad data: nothing to draw.
        if (!std::isfinite(det) || std::abs(det) < 1e-12f || !finite(centre)) continue;
        const float scale =
            std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
        const float radius = primitiveBoundingRadius(mesh->shape) * scale;
        extend(scene, empty, centre - radius, centre + radius);

        const std::size_t index = scratch_.size();
        scratch_.push_back(
            {model, glm::transpose(glm::inverse(linear)), mesh->color, mesh->emission});
        if (mesh->castShadows) casters_.push_back({mesh->shape, centre, radius, index});
        if (!sphereVisible(planes, centre, radius)) continue;
        const Item item{mesh->shape, sprite(mesh->texture),
                        glm::dot(centre - cam.position, cam.forward), index};
        (mesh->transparent ? transparent_ : opaque_).push_back(item);
    }
    return scene;
}

void SceneCollector::light(const World& world, const Bounds& scene) {
    const DirectionalLight* sun = DirectionalLight::main(world);
    if (!sun) return;
    frame_.light.toLight = -glm::normalize(sun->transform().forward());
    frame_.light.color = sun->color * sun->intensity;
    frame_.light.ambient = sun->ambientColor;
    if (!sun->shadows || casters_.empty()) return;
    frame_.light.shadowViewProjection = fitShadow(
        -frame_.light.toLight, shadowedCorners(frame_.camera.viewProjection, frame_.camera), scene);
    if (frame_.light.shadowViewProjection) castShadows(*frame_.light.shadowViewProjection);
}

const SceneFrame& SceneCollector::collect(const World& world, glm::vec2 screenSize) {
    frame_.instances.clear();
    frame_.opaque.clear();
    frame_.transparent.clear();
    frame_.casters.clear();
    frame_.light = LightFrame{};
    scratch_.clear();
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    shadowed_.clear();
    sprites_ = world.findService<SpriteLibrary>();

    const Camera* camera = Camera::main(world);
    frame_.hasCamera = camera != nullptr;
    frame_.camera = camera ? readCamera(*camera, screenSize) : CameraFrame{};
    if (!camera) return frame_;
    const Bounds scene = gatherMeshes(world);

    // Untextured first (they share a shader), and near to far within a batch, so the depth
    // test spares hidden pixels their shading.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if ((a.texture != nullptr) != (b.texture != nullptr)) return a.texture == nullptr;
        if (a.shape != b.shape) return a.shape < b.shape;
        if (a.texture != b.texture) return std::less<const Sprite*>()(a.texture, b.texture);
        return a.depth < b.depth;
    });
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    batch(opaque_, frame_.opaque);
    batch(transparent_, frame_.transparent);
    light(world, scene);
    return frame_;
}

}  // namespace ff
