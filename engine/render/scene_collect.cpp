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

// Turns a world into the plain lists a renderer draws from. collect() resets the frame, reads the
// main camera and the overlays, then gathers meshes into scratch_ and queues light-weight items
// that refer to them by index. Sorting works on those items, and batch() then copies the instances
// in draw order into frame_.instances, which the main view, the overlays and the shadow casters
// share. The sun's shadow box comes last because it needs the casters and bounds found while
// gathering.
struct Plane {
    glm::vec3 normal;
    float offset;
};

// The six planes of a view-projection's clip volume, normals pointing inwards.
std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
    // glm stores columns, so a row is picked across them. Row 3 plus row 0, applied to a point, is
    // its clip w + x, which is at least 0 inside the left plane; the other five follow the same
    // way, with z running from -w to w.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 rows[] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                              row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length turns plane values into world distances, which
        // sphereVisible() needs to compare them with a radius.
        const float length = glm::length(glm::vec3(rows[i]));
        planes[i] = {glm::vec3(rows[i]) / length, rows[i].w / length};
    }
    return planes;
}

bool sphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& centre, float radius) {
    // Only a sphere wholly behind one plane is rejected: with radius 1, a distance of -0.5 is kept
    // and -1.5 dropped. A sphere just outside a frustum corner can still pass, which costs a draw
    // but loses nothing visible.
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
            // The fraction of the near-to-far edge that lies within the shadow distance: for
            // depths 1 and 101, a limit of 51 would give 0.5. The fallback of 1 avoids dividing by
            // zero when the two depths coincide.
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

// The flag lets the first box replace whatever b started with, so the initial values of Bounds do
// not stretch the result.
void extend(Bounds& b, bool& empty, const glm::vec3& lo, const glm::vec3& hi) {
    b.min = empty ? lo : glm::min(b.min, lo);
    b.max = empty ? hi : glm::max(b.max, hi);
    empty = false;
}

LightFrame sunLight(const DirectionalLight& sun) {
    LightFrame light;
    // Negated because shading wants the direction from a surface towards the sun, while the
    // transform's forward is the way the light travels. light() negates it back for fitShadow().
    light.toLight = -glm::normalize(sun.transform().forward());
    light.color = sun.color * sun.intensity;
    light.ambient = sun.ambientColor;
    return light;
}

// For an overlay in a scene without a sun: from above, in front and to the left of its camera,
// so whatever it shows is lit from where it is seen.
LightFrame keyLight(const CameraFrame& camera) {
    LightFrame light;
    light.toLight = glm::normalize(camera.up - camera.forward * 0.8f - camera.right * 0.5f);
    light.color = glm::vec3(0.9f);
    light.ambient = glm::vec3(0.5f);
    return light;
}

// A rect in fractions of the screen as whole pixels, cut to the screen; none without a pixel.
std::optional<glm::ivec4> pixelRect(const glm::vec4& rect, glm::vec2 screenSize) {
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.z) ||
        !std::isfinite(rect.w))
        return std::nullopt;
    // The rect is origin and size. Both edges are rounded, not the size, so rects that share an
    // edge meet on the same pixel. On 800x600, (0.75, 0.5, 0.5, 0.25) spans 600..1000 by 300..450,
    // is cut at 800 and gives (600, 300, 200, 150). Clamping hi to at least lo makes a negative
    // size empty.
    const glm::vec2 lo =
        glm::clamp(glm::round(glm::vec2(rect) * screenSize), glm::vec2(0.0f), screenSize);
    const glm::vec2 hi = glm::clamp(
        glm::round((glm::vec2(rect) + glm::vec2(rect.z, rect.w)) * screenSize), lo, screenSize);
    if (hi.x - lo.x < 1.0f || hi.y - lo.y < 1.0f) return std::nullopt;
    return glm::ivec4(glm::ivec2(lo), glm::ivec2(hi - lo));
}

}  // namespace

// Fits an orthographic box, in light space, around the part of the scene the camera can see.
// Sideways it is the overlap of the view corners and the scene bounds, which spends the shadow
// map's resolution on what is seen; no overlap means no shadow matrix.
std::optional<glm::mat4> fitShadow(const glm::vec3& lightDirection,
                                   const std::array<glm::vec3, 8>& viewCorners,
                                   const Bounds& scene) {
    const glm::vec3 d = glm::normalize(lightDirection);
    // A light shining almost straight up or down is nearly parallel to the Y axis, which would
    // leave lookAtLH without a usable sideways direction, so Z takes over as up.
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
    // The bits of i choose min or max per axis: i = 5 takes max.x, min.y and max.z.
    for (int i = 0; i < 8; ++i)
        sceneCorners[i] = {i & 1 ? scene.max.x : scene.min.x, i & 2 ? scene.max.y : scene.min.y,
                           i & 4 ? scene.max.z : scene.min.z};
    const Bounds seen = lightBounds(viewCorners);
    const Bounds all = lightBounds(sceneCorners);
    constexpr float kPad = 0.5f;
    glm::vec2 lo = glm::max(glm::vec2(seen.min), glm::vec2(all.min));
    glm::vec2 hi = glm::min(glm::vec2(seen.max), glm::vec2(all.max));
    if (lo.x > hi.x || lo.y > hi.y) return std::nullopt;
    // Padding comes after the overlap test, so it cannot turn a miss into a hit, and it gives a
    // flat scene a box with some width.
    lo -= kPad;
    hi += kPad;
    // Depth spans the whole scene, not just the seen part, so a caster between the sun and the
    // view still lands in the map. The -1..1 depth range matches what frustumPlanes() expects.
    return glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, all.min.z - kPad, all.max.z + kPad) * view;
}

const Sprite* SceneCollector::sprite(const std::string& name) {
    if (name.empty()) return nullptr;
    // A missing library and an unknown name both end in null, which draws untextured.
    // missingSprites_ is not cleared by collect(), so a name is reported once and not again on
    // later frames.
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
        // A batch is a contiguous run of instances, so it may grow only while it still ends where
        // the shared array ends. Shapes A, A, B starting from an empty array give the runs (0, 2)
        // and (2, 1).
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
    // casters_ also holds meshes outside the camera's view, so this tests against the sun's box
    // instead. A caster that is also in view has its instance copied a second time.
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

// The live overlays: enabled, with an active subject. One whose viewport holds no pixel still
// keeps its subject out of the main view, but draws nothing.
void SceneCollector::findOverlays(const World& world, glm::vec2 screenSize) {
    subjects_.clear();
    for (const Camera* camera : world.findObjectsOfType<Camera>()) {
        if (!camera->overlay || !camera->enabled()) continue;
        const GameObject* subject = camera->subject.get();
        if (!subject || !subject->activeInHierarchy()) continue;
        const std::optional<glm::ivec4> viewport = pixelRect(camera->viewport, screenSize);
        if (!viewport) {
            subjects_.push_back({subject, kHidden});
            continue;
        }
        // The index is taken before emplace_back, so it is the position the new overlay is about
        // to get.
        subjects_.push_back({subject, static_cast<int>(frame_.overlays.size())});
        OverlayFrame& overlay = frame_.overlays.emplace_back();
        overlay.camera = readCamera(*camera, glm::vec2(viewport->z, viewport->w));
        overlay.viewport = *viewport;
    }
    // Queues run parallel to frame_.overlays and are emptied here, since collect() clears only
    // main_; this must happen before gatherMeshes() fills them.
    overlayQueues_.resize(frame_.overlays.size());
    for (Queued& q : overlayQueues_) {
        q.opaque.clear();
        q.transparent.clear();
    }
}

// The overlay whose subject is the object or its nearest ancestor among subjects: its index,
// kHidden when it draws nothing, kMain when no subject holds the object.
int SceneCollector::overlayHolding(const GameObject& object) const {
    if (subjects_.empty()) return kMain;
    // Walking upwards from the object makes the innermost subject win when one subject sits inside
    // another.
    for (const GameObject* o = &object; o; o = o->parent())
        for (const Subject& s : subjects_)
            if (s.object == o) return s.overlay;
    return kMain;
}

// Every drawable mesh becomes an instance; the ones in view are queued opaque or transparent
// for the main camera or the overlay holding them. The main view's casters are kept for the
// shadow pass. Returns the bounds of the main view's meshes.
Bounds SceneCollector::gatherMeshes(const World& world) {
    const CameraFrame& cam = frame_.camera;
    const auto mainPlanes = frustumPlanes(cam.viewProjection);
    std::vector<std::array<Plane, 6>> overlayPlanes;
    for (const OverlayFrame& o : frame_.overlays)
        overlayPlanes.push_back(frustumPlanes(o.camera.viewProjection));
    Bounds scene;
    bool empty = true;
    for (const MeshRenderer* mesh : world.findObjectsOfType<MeshRenderer>()) {
        if (!mesh->enabled()) continue;
        const int overlay = overlayHolding(mesh->gameObject());
        if (overlay == kHidden || (overlay == kMain && !frame_.hasCamera)) continue;
        const glm::mat4 model = mesh->modelMatrix();
        const glm::mat3 linear(model);
        const glm::vec3 centre(model[3]);
        const float det = glm::determinant(linear);
        // Flattened to nothing, or broken by bad data: nothing to draw.
        if (!std::isfinite(det) || std::abs(det) < 1e-12f || !finite(centre)) continue;
        // The longest axis sets the sphere's size, so a scale of (1, 2, 3) multiplies the shape's
        // radius by 3.
        const float scale =
            std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
        const float radius = primitiveBoundingRadius(mesh->shape) * scale;

        const std::size_t index = scratch_.size();
        // The inverse transpose keeps normals perpendicular under uneven scaling; the determinant
        // check above guarantees that the inverse exists.
        scratch_.push_back(
            {model, glm::transpose(glm::inverse(linear)), mesh->color, mesh->emission});
        // Done ahead of the visibility test, because a mesh off screen can still throw its shadow
        // into view.
        if (overlay == kMain) {
            extend(scene, empty, centre - radius, centre + radius);
            if (mesh->castShadows) casters_.push_back({mesh->shape, centre, radius, index});
        }
        const auto& planes = overlay == kMain ? mainPlanes : overlayPlanes[overlay];
        if (!sphereVisible(planes, centre, radius)) continue;
        const CameraFrame& eye = overlay == kMain ? cam : frame_.overlays[overlay].camera;
        const Item item{mesh->shape, sprite(mesh->texture),
                        glm::dot(centre - eye.position, eye.forward), index};
        Queued& queue = overlay == kMain ? main_ : overlayQueues_[overlay];
        (mesh->transparent ? queue.transparent : queue.opaque).push_back(item);
    }
    return scene;
}

// Untextured first (they share a shader), and near to far within a batch, so the depth test
// spares hidden pixels their shading; transparent ones far to near.
void SceneCollector::sortAndBatch(Queued& queued, std::vector<DrawBatch>& opaque,
                                  std::vector<DrawBatch>& transparent) {
    // Shape and texture are compared before depth so that equal pairs end up side by side, which
    // is what lets batch() merge them. std::less gives unrelated pointers a consistent order.
    std::sort(queued.opaque.begin(), queued.opaque.end(), [](const Item& a, const Item& b) {
        if ((a.texture != nullptr) != (b.texture != nullptr)) return a.texture == nullptr;
        if (a.shape != b.shape) return a.shape < b.shape;
        if (a.texture != b.texture) return std::less<const Sprite*>()(a.texture, b.texture);
        return a.depth < b.depth;
    });
    // Depth alone decides here, so only neighbours that happen to match share a batch; the stable
    // sort keeps meshes at equal depth in the order they were gathered.
    std::stable_sort(queued.transparent.begin(), queued.transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    batch(queued.opaque, opaque);
    batch(queued.transparent, transparent);
}

void SceneCollector::light(const DirectionalLight* sun, const Bounds& scene) {
    if (!sun) return;
    frame_.light = sunLight(*sun);
    // Having a caster also means that scene was extended at least once, so fitShadow() gets real
    // bounds.
    if (!sun->shadows || casters_.empty()) return;
    frame_.light.shadowViewProjection = fitShadow(
        -frame_.light.toLight, shadowedCorners(frame_.camera.viewProjection, frame_.camera), scene);
    if (frame_.light.shadowViewProjection) castShadows(*frame_.light.shadowViewProjection);
}

// The returned frame is a member that the next call overwrites, so use it before collecting again.
// Clearing the vectors instead of replacing them keeps their storage between frames.
const SceneFrame& SceneCollector::collect(const World& world, glm::vec2 screenSize) {
    frame_.instances.clear();
    frame_.opaque.clear();
    frame_.transparent.clear();
    frame_.casters.clear();
    frame_.overlays.clear();
    frame_.light = LightFrame{};
    scratch_.clear();
    main_.opaque.clear();
    main_.transparent.clear();
    casters_.clear();
    shadowed_.clear();
    // Looked up anew on each call, and needed before gatherMeshes() resolves texture names.
    sprites_ = world.findService<SpriteLibrary>();

    const Camera* camera = Camera::main(world);
    frame_.hasCamera = camera != nullptr;
    frame_.camera = camera ? readCamera(*camera, screenSize) : CameraFrame{};
    findOverlays(world, screenSize);
    if (!camera && frame_.overlays.empty()) return frame_;
    const Bounds scene = gatherMeshes(world);

    sortAndBatch(main_, frame_.opaque, frame_.transparent);
    const DirectionalLight* sun = DirectionalLight::main(world);
    for (std::size_t i = 0; i < frame_.overlays.size(); ++i) {
        OverlayFrame& overlay = frame_.overlays[i];
        sortAndBatch(overlayQueues_[i], overlay.opaque, overlay.transparent);
        overlay.light = sun ? sunLight(*sun) : keyLight(overlay.camera);
    }
    // Runs after the main view is batched and appends the casters to the same instance array;
    // batches store positions, not pointers, so its growth leaves earlier ones valid.
    if (camera) light(sun, scene);
    return frame_;
}

}  // namespace ff
