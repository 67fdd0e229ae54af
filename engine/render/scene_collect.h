// What one frame draws, gathered from the world without any graphics calls: the main camera,
// the sun and its shadow projection, and the visible meshes as per-instance records grouped
// into draw batches (opaque by shape and texture, transparent from far to near); then each
// overlay camera with the meshes under its subject, which the main view leaves out.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/visual/camera.h"
#include "engine/visual/mesh.h"

namespace ff {

class DirectionalLight;
class GameObject;
struct Sprite;
class SpriteLibrary;
class World;

// One mesh as the GPU reads it per instance (the layout the mesh shader's attributes expect).
struct MeshInstance {
    glm::mat4 model;
    glm::mat3 normalMatrix;
    glm::vec4 color;
    glm::vec3 emission;
};
static_assert(sizeof(MeshInstance) == 32 * sizeof(float),
              "MeshInstance must be tightly packed floats");

// Consecutive instances drawn with one call.
struct DrawBatch {
    PrimitiveShape shape = PrimitiveShape::Box;
    const Sprite* texture = nullptr;
    std::size_t first = 0;
    std::size_t count = 0;
};

struct CameraFrame {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    glm::vec3 forward{0, 0, 1};
    CameraClear clear = CameraClear::Color;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 skyTop{0.0f};
    glm::vec4 skyBottom{0.0f};
    bool fog = false;
    glm::vec4 fogColor{0.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

struct LightFrame {
    glm::vec3 toLight{0.0f, 1.0f, 0.0f};  // unit vector towards the sun
    glm::vec3 color{0.0f};                // times the intensity
    glm::vec3 ambient{0.6f};
    // Present when the sun casts shadows onto something the camera sees.
    std::optional<glm::mat4> shadowViewProjection;
};

// An overlay camera's share of the frame, drawn over the UI into its viewport.
struct OverlayFrame {
    CameraFrame camera;
    LightFrame light;        // the sun's or a key light; never shadows
    glm::ivec4 viewport{0};  // pixels: x, y from the bottom left, width, height
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
};

struct SceneFrame {
    bool hasCamera = false;
    CameraFrame camera;
    LightFrame light;
    std::vector<MeshInstance> instances;  // the batches below index into this
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
    std::vector<DrawBatch> casters;  // shadow casters, by shape
    std::vector<OverlayFrame> overlays;  // in lookup order; they share the instances above
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// Shadows reach this far from the camera.
inline constexpr float kShadowDistance = 60.0f;

// The sun's orthographic view-projection, fitted to where the camera's view (corners of its
// frustum, cut at the shadow distance) meets the scene, deep enough for every caster in the
// scene. None when they do not meet.
std::optional<glm::mat4> fitShadow(const glm::vec3& lightDirection,
                                   const std::array<glm::vec3, 8>& viewCorners,
                                   const Bounds& scene);

class SceneCollector {
public:
    // Reuses its buffers from frame to frame; the result lives until the next call.
    const SceneFrame& collect(const World& world, glm::vec2 screenSize);

private:
    struct Item {
        PrimitiveShape shape;
        const Sprite* texture;
        float depth;
        std::size_t instance;
    };
    // One view's meshes in view, before sorting.
    struct Queued {
        std::vector<Item> opaque, transparent;
    };
    struct Caster {
        PrimitiveShape shape;
        glm::vec3 centre;
        float radius;
        std::size_t instance;
    };
    static CameraFrame readCamera(const Camera& camera, glm::vec2 screenSize);
    void findOverlays(const World& world, glm::vec2 screenSize);
    int overlayHolding(const GameObject& object) const;
    Bounds gatherMeshes(const World& world);
    void sortAndBatch(Queued& queued, std::vector<DrawBatch>& opaque,
                      std::vector<DrawBatch>& transparent);
    void light(const DirectionalLight* sun, const Bounds& scene);
    const Sprite* sprite(const std::string& name);
    const SpriteLibrary* sprites_ = nullptr;  // the world's, during a collect
    void batch(const std::vector<Item>& items, std::vector<DrawBatch>& out);
    void castShadows(const glm::mat4& shadowViewProjection);

    SceneFrame frame_;
    std::vector<MeshInstance> scratch_;
    Queued main_;
    std::vector<Queued> overlayQueues_;
    struct Subject {
        const GameObject* object;
        int overlay;  // its index in the frame's overlays, or kHidden
    };
    static constexpr int kMain = -1, kHidden = -2;
    std::vector<Subject> subjects_;
    std::vector<Item> shadowed_;
    std::vector<Caster> casters_;
    std::set<std::string, std::less<>> missingSprites_;
};

}  // namespace ff
