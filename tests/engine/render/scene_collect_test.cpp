// Gathering a frame's scene without GL: which meshes are drawn, how they are batched and
// ordered, where the sun's shadow projection reaches, and which meshes overlay cameras take
// from the main view.
#include "tests/support/sprites.h"
#include "engine/render/scene_collect.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/image.h"
#include "engine/scene/world.h"
#include "engine/visual/light.h"
#include "engine/visual/mesh_renderer.h"
#include "tests/support/quiet_log.h"

namespace {

// Checks what SceneCollector gathers from a world for one frame. In the SceneFrame that collect
// returns, a batch is a range: first and count point into the instances list, which the main view,
// the shadow casters and the overlays share. A test that collects again has finished with the
// earlier frame or copied what it needs from it. The overlay tests build their world with Preview,
// and the last test calls fitShadow directly.
constexpr glm::vec2 kViewport{270.0f, 480.0f};

// The camera stands at z = -10 without a rotation and looks along +z, so a mesh at z = 5 is 15 m
// away and one at z = -20 is behind it.
class RenderScene : public ::testing::Test {
protected:
    RenderScene() {
        fftest::quietLog();
        ff::GameObject& eye = world.createObject("Camera");
        eye.transform().setPosition({0, 0, -10});
        camera = &eye.addComponent<ff::Camera>();
        camera->isMain = true;
    }
    // Puts the mesh on an object of its own and returns it, so that a test can change one property
    // on the same line.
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
    // Column 3 of a glm model matrix is the translation, which tells the tests which mesh an
    // instance came from.
    static glm::vec3 positionOf(const ff::MeshInstance& i) { return glm::vec3(i.model[3]); }

    ff::World world;
    ff::Camera* camera = nullptr;
    ff::SceneCollector collector;
};

// Of the eight meshes, seven break one rule each and the one at the origin is left. Its position
// is checked too, so that the right mesh stays and not just the right number.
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

// The loop adds 20 boxes and 10 spheres without a texture and, for even i, 15 textured boxes. They
// are created interleaved, so getting three batches depends on sorting, not on the order of
// creation.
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
        // Batches lie back to back from instance 0, with no gap or overlap.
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

// Drawing near meshes first lets the depth test drop hidden pixels. Seen from z = -10, the
// expected order is 8, 10, 15 and 19 m.
TEST_F(RenderScene, OpaqueMeshesComeNearestFirstWithinABatch) {
    for (float z : {5.0f, -2.0f, 9.0f, 0.0f}) mesh({0, 0, z});
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    ASSERT_EQ(frame.opaque.size(), 1u);
    std::vector<float> order;
    for (std::size_t i = 0; i < frame.opaque[0].count; ++i)
        order.push_back(positionOf(frame.instances[i]).z);
    EXPECT_EQ(order, (std::vector<float>{-2.0f, 0.0f, 5.0f, 9.0f}));
}

// Blending needs what lies behind to be drawn already, so the order is the reverse of the opaque
// one. Reading through the batches makes the check hold however the meshes are split among them.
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

// An unknown sprite name costs the mesh its texture, not its place in the frame.
TEST_F(RenderScene, MissingSpritesDrawUntextured) {
    mesh({0, 0, 0}).texture = "scene-test-no-such-sprite";
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].texture, nullptr);
}

// The size turns the direction (1, -1, 0) into (4, -1, 0). The model matrix would turn the normal
// (1, 1, 0) into (4, 1, 0), with a dot product of 15; the inverse transpose gives (0.25, 1, 0) and
// 1 - 1 = 0. The rotation turns both alike and leaves the product unchanged.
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

// toLight is a unit vector opposite to the light's forward, hence the dot product of -1, and the
// light's colour is multiplied by its intensity.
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
    // The mesh at y = 30 counts although it is out of view; the one with castShadows off does not.
    EXPECT_EQ(casters, 2u);
    // Every caster lies inside the shadow projection's depth range.
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0, 30, 0)}) {
        // Compared without dividing by w, which a parallel projection leaves at 1.
        const glm::vec4 clip = *frame.light.shadowViewProjection * glm::vec4(p, 1.0f);
        EXPECT_GT(clip.z, -1.0f);
        EXPECT_LT(clip.z, 1.0f);
    }
    light.shadows = false;
    EXPECT_FALSE(collector.collect(world, kViewport).light.shadowViewProjection);
}

// Casters are culled against the sun's box, not the camera's view, so being out of view does not
// by itself exclude one.
TEST_F(RenderScene, CastersOutsideTheSunsBoxAreLeftOut) {
    mesh({0, 0, 0});
    mesh({400, 0, 0});  // far off to the side: its shadow cannot reach the view
    sun();
    const ff::SceneFrame& frame = collector.collect(world, kViewport);
    ASSERT_EQ(frame.casters.size(), 1u);
    EXPECT_EQ(frame.casters[0].count, 1u);
    EXPECT_EQ(positionOf(frame.instances[frame.casters[0].first]), glm::vec3(0.0f));
}

// A main scene (a box at the origin, seen from 10 m back) and a preview: a subject with a mesh
// of its own and one on a child, seen by an overlay camera in the top-right quarter of the
// screen.
struct Preview {
    // By default the subject stands in the main camera's view and its shadows' reach.
    explicit Preview(glm::vec3 subjectAt = {2, 0, 0}) : at(subjectAt) {
        fftest::quietLog();
        ff::GameObject& eye = world.createObject("Camera");
        eye.transform().setPosition({0, 0, -10});
        camera = &eye.addComponent<ff::Camera>();
        camera->isMain = true;
        // With the subject and its hat this makes three meshes. An overlay that takes its subject
        // leaves the main view this one.
        world.createObject("Box").addComponent<ff::MeshRenderer>();
        subject = &world.createObject("Preview");
        subject->transform().setPosition(at);
        subject->addComponent<ff::MeshRenderer>();
        // Has no link to the overlay itself; it belongs there through its parent.
        ff::GameObject& hat = world.createObject("Hat", subject);
        hat.transform().setLocalPosition({0, 1, 0});
        hat.addComponent<ff::MeshRenderer>().shape = ff::PrimitiveShape::Sphere;
        ff::GameObject& overlayEye = world.createObject("Preview Camera");
        overlayEye.transform().setPosition(at + glm::vec3(0, 0.5f, -4));
        overlayEye.transform().lookAt(at);
        overlay = &overlayEye.addComponent<ff::Camera>();
        overlay->overlay = true;
        overlay->viewport = {0.5f, 0.5f, 0.5f, 0.5f};
        overlay->subject = subject;
    }
    ff::DirectionalLight& sun() {
        ff::GameObject& o = world.createObject("Sun");
        o.transform().setEulerAngles({50, 30, 0});
        return o.addComponent<ff::DirectionalLight>();
    }
    // The frame belongs to the collector, so the reference must not outlive this object.
    const ff::SceneFrame& collect() { return collector.collect(world, kViewport); }

    glm::vec3 at;
    ff::World world;
    ff::Camera* camera = nullptr;
    ff::GameObject* subject = nullptr;
    ff::Camera* overlay = nullptr;
    ff::SceneCollector collector;
};

std::size_t countOf(const std::vector<ff::DrawBatch>& batches) {
    std::size_t n = 0;
    for (const ff::DrawBatch& b : batches) n += b.count;
    return n;
}

std::vector<glm::vec3> positions(const std::vector<ff::DrawBatch>& batches,
                                 const ff::SceneFrame& frame) {
    // Works for an overlay's batches as well, because they index the same instances list.
    std::vector<glm::vec3> out;
    for (const ff::DrawBatch& b : batches)
        for (std::size_t i = 0; i < b.count; ++i)
            out.push_back(glm::vec3(frame.instances[b.first + i].model[3]));
    return out;
}

// The subject stands in the main view at x = 2, so its absence from the opaque and caster lists is
// the overlay's doing.
TEST(RenderOverlay, TakesTheMeshesUnderItsSubjectFromTheMainView) {
    Preview p;
    p.sun();
    const ff::SceneFrame& frame = p.collect();
    EXPECT_EQ(ff::Camera::main(p.world), p.camera);
    EXPECT_EQ(positions(frame.opaque, frame), std::vector<glm::vec3>{glm::vec3(0.0f)});
    EXPECT_EQ(positions(frame.casters, frame), std::vector<glm::vec3>{glm::vec3(0.0f)});
    ASSERT_EQ(frame.overlays.size(), 1u);
    const ff::OverlayFrame& o = frame.overlays[0];
    EXPECT_EQ(countOf(o.opaque), 2u);
    EXPECT_TRUE(o.transparent.empty());
    // 270 x 480 halved: x from 135, y from 240 (the bottom left), 135 by 240 pixels.
    EXPECT_EQ(o.viewport, glm::ivec4(135, 240, 135, 240));
    // The aspect ratio is that of the overlay's rectangle; at 0.5625 it equals the full screen's
    // here.
    const glm::mat4 seen = p.overlay->projectionMatrix(135.0f / 240.0f) * p.overlay->viewMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(o.camera.viewProjection[c][r], seen[c][r], 1e-5f);
    // The scene's sun lights the preview, but casts no shadows there.
    EXPECT_EQ(o.light.toLight, frame.light.toLight);
    EXPECT_EQ(o.light.color, frame.light.color);
    EXPECT_FALSE(o.light.shadowViewProjection);
}

// Compares the sun's matrix over three frames. Exact equality of the first two shows that an
// overlay's subject has no influence on the main shadow. With the overlay off, the subject
// enlarges the scene's bounds and the matrix must change.
TEST(RenderOverlay, KeepsTheMainShadowToTheMainScene) {
    Preview p({0, 40, 30});  // far off: in the scene's bounds it would deepen the sun's box
    p.sun();
    const ff::SceneFrame& withOverlay = p.collect();
    ASSERT_TRUE(withOverlay.light.shadowViewProjection);
    // A copy, because withOverlay refers to the collector's frame and the next collect may
    // overwrite it.
    const glm::mat4 shadow = *withOverlay.light.shadowViewProjection;
    EXPECT_EQ(countOf(withOverlay.casters), 1u);

    p.subject->setActive(false);  // as if the preview were not there at all
    const ff::SceneFrame& alone = p.collect();
    ASSERT_TRUE(alone.light.shadowViewProjection);
    EXPECT_EQ(*alone.light.shadowViewProjection, shadow);

    p.subject->setActive(true);
    p.overlay->setEnabled(false);  // the main view has the subject back
    const ff::SceneFrame& shared = p.collect();
    ASSERT_TRUE(shared.light.shadowViewProjection);
    EXPECT_NE(*shared.light.shadowViewProjection, shadow);
    EXPECT_EQ(countOf(shared.casters), 3u);
}

TEST(RenderOverlay, DrawsNothingUnlessLive) {
    struct Case {
        const char* what;
        std::function<void(Preview&)> apply;
        std::size_t mainMeshes;  // three when the overlay lets the subject's two go
    };
    // An overlay that is off or has no subject claims nothing, so the main view draws 3 meshes.
    // With the subject inactive or removed, the box alone is left. A bad viewport also gives 1:
    // the overlay draws nothing, yet keeps the subject out of the main view.
    const Case cases[] = {
        {"disabled", [](Preview& p) { p.overlay->setEnabled(false); }, 3},
        {"on an inactive object", [](Preview& p) { p.overlay->gameObject().setActive(false); }, 3},
        {"without a subject", [](Preview& p) { p.overlay->subject = nullptr; }, 3},
        {"subject inactive", [](Preview& p) { p.subject->setActive(false); }, 1},
        {"subject removed", [](Preview& p) { p.world.destroyImmediate(*p.subject); }, 1},
        {"viewport without a pixel",
         [](Preview& p) {
             // 0.001 of 270 pixels is 0.27, less than one pixel.
             p.overlay->viewport = {0.5f, 0.5f, 0.001f, 0.5f};
         },
         1},
        {"viewport not a number", [](Preview& p) { p.overlay->viewport.x = NAN; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, as the changes are not undone.
        Preview p;
        c.apply(p);
        const ff::SceneFrame& frame = p.collect();
        EXPECT_TRUE(frame.overlays.empty());
        EXPECT_EQ(countOf(frame.opaque), c.mainMeshes);
    }
}

// The overlay flag outweighs isMain: no main camera is found, yet the overlay still draws its two
// meshes.
TEST(RenderOverlay, NeverBecomesMainAndDrawsWithoutOne) {
    Preview p;
    p.overlay->isMain = true;
    p.camera->isMain = false;
    EXPECT_EQ(ff::Camera::main(p.world), nullptr);
    const ff::SceneFrame& frame = p.collect();
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_TRUE(frame.opaque.empty());
    ASSERT_EQ(frame.overlays.size(), 1u);
    EXPECT_EQ(countOf(frame.overlays[0].opaque), 2u);
    EXPECT_EQ(frame.instances.size(), 2u);  // the main scene's box is not even gathered
}

// toLight points from the scene towards the light. A negative dot product with the camera's
// forward puts the light on the camera's side of the subject.
TEST(RenderOverlay, WithoutASunAKeyLightShinesFromTheCamerasSide) {
    Preview p;
    const ff::SceneFrame& frame = p.collect();
    ASSERT_EQ(frame.overlays.size(), 1u);
    const ff::LightFrame& key = frame.overlays[0].light;
    EXPECT_GT(key.color.r, 0.5f);
    EXPECT_NEAR(glm::length(key.toLight), 1.0f, 1e-5f);
    EXPECT_LT(glm::dot(key.toLight, p.overlay->transform().forward()), 0.0f);  // the seen side
    EXPECT_GT(key.toLight.y, 0.0f);                                            // from above
    EXPECT_FALSE(key.shadowViewProjection);
}

// Nests one subject inside another. Going up from the inner mesh, its own object is met first, so
// the second overlay takes it and the first keeps the subject's mesh and the hat.
TEST(RenderOverlay, TheNearestSubjectUpTheHierarchyTakesTheMesh) {
    Preview p;
    ff::GameObject& inner = p.world.createObject("Inner", p.subject);
    inner.transform().setLocalPosition({0, -1, 0});
    inner.addComponent<ff::MeshRenderer>();
    ff::GameObject& eye = p.world.createObject("Inner Camera");
    eye.transform().setPosition(p.at + glm::vec3(0, -1, -4));
    ff::Camera& second = eye.addComponent<ff::Camera>();
    second.overlay = true;
    // No viewport is set, so this overlay covers the whole screen.
    second.subject = &inner;
    const ff::SceneFrame& frame = p.collect();
    ASSERT_EQ(frame.overlays.size(), 2u);
    EXPECT_EQ(countOf(frame.overlays[0].opaque), 2u);
    EXPECT_EQ(positions(frame.overlays[1].opaque, frame),
              std::vector<glm::vec3>{p.at + glm::vec3(0, -1, 0)});
    EXPECT_EQ(frame.overlays[1].viewport, glm::ivec4(0, 0, 270, 480));
}

TEST(RenderShadowFit, CoversWhereTheViewMeetsTheScene) {
    // Corners of a view that widens from half-width 1 at z = 0 to 10 at z = 20. Bit 0 of the index
    // picks the far end, bit 1 positive y and bit 2 positive x.
    const std::array<glm::vec3, 8> view{
        glm::vec3(-1, -1, 0), glm::vec3(-10, -10, 20), glm::vec3(-1, 1, 0), glm::vec3(-10, 10, 20),
        glm::vec3(1, -1, 0),  glm::vec3(10, -10, 20),  glm::vec3(1, 1, 0),  glm::vec3(10, 10, 20)};
    // At z = 2 the view's half-width is 1 + 9 * 2 / 20 = 1.9, so the box's corners at x = 3 stick
    // out of it. The fit must hold them all the same.
    const ff::Bounds scene{{-3, -1, 2}, {3, 1, 8}};
    // The direction is not of unit length; it measures about 1.04.
    const auto fit = ff::fitShadow(glm::vec3(0, -1, 0.3f), view, scene);
    ASSERT_TRUE(fit);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 is x = 3, y = -1, z = 8.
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
