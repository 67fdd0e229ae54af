// Gathering a frame's scene without GL: which meshes are drawn, how they are batched and
// ordered, and where the sun's shadow projection reaches.
#include "tests/support/sprites.h"
#include "engine/render/scene_collect.h"

#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/scene/world.h"
#include "engine/visual/light.h"
#include "engine/visual/mesh_renderer.h"
#include "tests/support/quiet_log.h"

namespace {

constexpr glm::vec2 kViewport{270.0f, 480.0f};

class RenderScene : public ::testing::Test {
protected:
    RenderScene() {
        fftest::quietLog();
        ff::GameObject& eye = world.createObject("Camera");
        eye.transform().setPosition({0, 0, -10});
        camera = &eye.addComponent<ff::Camera>();
        camera->isMain = true;
    }
    ff::MeshRenderer& mesh(glm::vec3 position, ff::PrimitiveShape shape = ff::PrimitiveShape::Box) {
        ff::GameObject& o = world.createObject("Mesh");
        o.transform().setPosition(position);
        ff::MeshRenderer& m = o.addComponent<ff::MeshRenderer>();
        m.shape = shape;
        return m;
    }
    ff::DirectionalLight& sun() {
        ff::GameObject& o = world.createObject("Sun");
        o.transform().setEulerAngles({50, 30, 0});
        return o.addComponent<ff::DirectionalLight>();
    }
    static glm::vec3 positionOf(const ff::MeshInstance& i) { return glm::vec3(i.model[3]); }

    ff::World world;
    ff::Camera* camera = nullptr;
    ff::SceneCollector collector;
};

TEST_F(RenderScene, DrawsOnlyEnabledMeshesOnActiveObjectsInView) {
    mesh({0, 0, 0});
    mesh({1, 0, 0}).setEnabled(false);
    mesh({2, 0, 0}).gameObject().setActive(false);
    mesh({0, 0, -20});                 // behind the camera
    mesh({500, 0, 10});                // far off to the side
    mesh({0, 0, 500});                 // beyond the far plane
    mesh({0, 0, 0}).size = {1, 0, 1};  // flattened to nothing
    mesh({NAN, 0, 0});                 // broken data
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    ASSERT_TRUE(frame.hasCamera);
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].count, 1u);
    EXPECT_EQ(positionOf(frame.instances[frame.opaque[0].first]), glm::vec3(0.0f));
}

TEST_F(RenderScene, OpaqueMeshesBatchByShapeAndTexture) {
    fftest::spritesOf(world).add("scene-test-wood", ff::Image(2, 2));
    for (int i = 0; i < 30; ++i) {
        const float x = static_cast<float>(i % 5) - 2.0f;
        mesh({x, 0, 0}, i % 3 == 0 ? ff::PrimitiveShape::Sphere : ff::PrimitiveShape::Box);
        if (i % 2 == 0) mesh({x, 1, 0}).texture = "scene-test-wood";
    }
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    // Plain boxes, plain spheres, then the textured boxes (another shader).
    ASSERT_EQ(frame.opaque.size(), 3u);
    std::size_t total = 0;
    for (const ff::DrawBatch& b : frame.opaque) {
        EXPECT_EQ(b.first, total);
        total += b.count;
    }
    EXPECT_EQ(total, 45u);
    EXPECT_EQ(frame.opaque[0].shape, ff::PrimitiveShape::Box);
    EXPECT_EQ(frame.opaque[0].count, 20u);
    EXPECT_EQ(frame.opaque[1].shape, ff::PrimitiveShape::Sphere);
    EXPECT_EQ(frame.opaque[1].count, 10u);
    EXPECT_EQ(frame.opaque[2].texture, fftest::spritesOf(world).find("scene-test-wood"));
    EXPECT_EQ(frame.opaque[2].count, 15u);
}

TEST_F(RenderScene, OpaqueMeshesComeNearestFirstWithinABatch) {
    for (float z : {5.0f, -2.0f, 9.0f, 0.0f}) mesh({0, 0, z});
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    ASSERT_EQ(frame.opaque.size(), 1u);
    std::vector<float> order;
    for (std::size_t i = 0; i < frame.opaque[0].count; ++i)
        order.push_back(positionOf(frame.instances[i]).z);
    EXPECT_EQ(order, (std::vector<float>{-2.0f, 0.0f, 5.0f, 9.0f}));
}

TEST_F(RenderScene, TransparentMeshesComeFarthestFirst) {
    const float depths[] = {4.0f, 9.0f, 1.0f, 6.0f};
    for (float z : depths) {
        ff::MeshRenderer& glass = mesh({0, 0, z});
        glass.transparent = true;
        glass.color.a = 0.4f;
    }
    mesh({0, 0, 3});  // opaque, not among them
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    std::vector<float> order;
    for (const ff::DrawBatch& b : frame.transparent)
        for (std::size_t i = 0; i < b.count; ++i)
            order.push_back(positionOf(frame.instances[b.first + i]).z);
    EXPECT_EQ(order, (std::vector<float>{9.0f, 6.0f, 4.0f, 1.0f}));
}

TEST_F(RenderScene, MissingSpritesDrawUntextured) {
    mesh({0, 0, 0}).texture = "scene-test-no-such-sprite";
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].texture, nullptr);
}

TEST_F(RenderScene, NormalMatricesUndoNonUniformScale) {
    ff::MeshRenderer& m = mesh({0, 0, 0});
    m.size = {4, 1, 1};
    m.transform().setEulerAngles({0, 0, 30});
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    const ff::MeshInstance& inst = frame.instances.at(0);
    // A normal stays perpendicular to any surface direction after the transform.
    const glm::vec3 normal = glm::normalize(inst.normalMatrix * glm::normalize(glm::vec3(1, 1, 0)));
    const glm::vec3 along = glm::mat3(inst.model) * glm::vec3(1, -1, 0);
    EXPECT_NEAR(glm::dot(normal, along), 0.0f, 1e-5f);
}

TEST_F(RenderScene, WithoutAMainCameraNothingIsGathered) {
    mesh({0, 0, 0});
    camera->isMain = false;
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_TRUE(frame.opaque.empty());
    EXPECT_TRUE(frame.instances.empty());
}

TEST_F(RenderScene, SunLightsAndCastsFromAllCasters) {
    mesh({0, 0, 0});
    mesh({0, 30, 0}).gameObject().setName("out of view, above");  // casts into the view
    mesh({2, 0, 0}).castShadows = false;
    ff::DirectionalLight& light = sun();
    light.intensity = 2.0f;
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    EXPECT_NEAR(glm::length(frame.light.toLight), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(frame.light.toLight, light.transform().forward()), -1.0f, 1e-5f);
    EXPECT_EQ(frame.light.color, light.color * 2.0f);
    ASSERT_TRUE(frame.light.shadowViewProjection);
    std::size_t casters = 0;
    for (const ff::DrawBatch& b : frame.casters) casters += b.count;
    EXPECT_EQ(casters, 2u);
    // Every caster lies inside the shadow projection's depth range.
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0, 30, 0)}) {
        const glm::vec4 clip = *frame.light.shadowViewProjection * glm::vec4(p, 1.0f);
        EXPECT_GT(clip.z, -1.0f);
        EXPECT_LT(clip.z, 1.0f);
    }
    light.shadows = false;
    EXPECT_FALSE(collector.collect(world, kViewport).light.shadowViewProjection);
}

TEST_F(RenderScene, CastersOutsideTheSunsBoxAreLeftOut) {
    mesh({0, 0, 0});
    mesh({400, 0, 0});  // far off to the side: its shadow cannot reach the view
    sun();
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    ASSERT_EQ(frame.casters.size(), 1u);
    EXPECT_EQ(frame.casters[0].count, 1u);
    EXPECT_EQ(positionOf(frame.instances[frame.casters[0].first]), glm::vec3(0.0f));
}

TEST(RenderShadowFit, CoversWhereTheViewMeetsTheScene) {
    const std::array<glm::vec3, 8> view{
        glm::vec3(-1, -1, 0), glm::vec3(-10, -10, 20), glm::vec3(-1, 1, 0), glm::vec3(-10, 10, 20),
        glm::vec3(1, -1, 0),  glm::vec3(10, -10, 20),  glm::vec3(1, 1, 0),  glm::vec3(10, 10, 20)};
    const ff::Bounds scene{{-3, -1, 2}, {3, 1, 8}};
    const auto fit = ff::fitShadow(glm::vec3(0, -1, 0.3f), view, scene);
    ASSERT_TRUE(fit);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{i & 1 ? 3 : -3, i & 2 ? 1 : -1, i & 4 ? 8 : 2};
        const glm::vec4 clip = *fit * glm::vec4(corner, 1.0f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(clip[axis], -1.0f) << i;
            EXPECT_LE(clip[axis], 1.0f) << i;
        }
    }
    // A scene entirely away from the view needs no shadow map.
    EXPECT_FALSE(
        ff::fitShadow(glm::vec3(0, -1, 0), view, ff::Bounds{{100, 0, 100}, {110, 2, 110}}));
}

}  // namespace
