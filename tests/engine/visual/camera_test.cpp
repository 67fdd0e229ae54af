// Camera math without a graphics context: projecting world points to screen pixels, rays
// back through screen points, the main camera's lookup, and the fields scene files set.
#include "engine/visual/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "engine/visual/visual_components.h"

namespace {

// Pixels are counted from the bottom left corner, so y grows upwards as in the world: the centre
// is (100, 50) and the top edge is y 100.
constexpr glm::vec2 kScreen{200.0f, 100.0f};  // aspect 2

struct ProjectionCase {
    const char* what;
    glm::vec3 world;
    glm::vec2 screen;
    bool inFront;
};

// The tolerance applies to each axis on its own, not to the length of the difference. The type of
// the first argument picks this overload or the vec3 one, so the expected value can be a plain
// braced list.
void expectNear(glm::vec2 actual, glm::vec2 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    // Each call adds another camera object to the same world. Tests that call it in a loop
    // therefore leave the earlier cameras in place, and the order of calls is the creation order
    // that the main camera test depends on.
    ff::Camera& camera(const glm::vec3& position = glm::vec3(0.0f)) {
        ff::GameObject& o = world.createObject("Camera");
        o.transform().setPosition(position);
        return o.addComponent<ff::Camera>();
    }
    ff::World world;
};

TEST_F(CameraTest, PerspectiveProjectsPointsToPixels) {
    ff::Camera& cam = camera();
    // The field of view is vertical: half the height at depth 10 is 10 * tan(45) = 10, and aspect
    // 2 doubles that to 20 for half the width. A point at x 10 is thus half way to the edge, at
    // pixel 100 + 50 = 150. At depth 20 both halves double, which puts (40, -20) on the corner.
    cam.fieldOfView = 90.0f;  // at depth 10 the view is 20 tall and 40 wide
    const ProjectionCase cases[] = {
        {"straight ahead", {0, 0, 10}, {100, 50}, true},
        {"half way to the right edge", {10, 0, 10}, {150, 50}, true},
        {"on the left edge", {-20, 0, 10}, {0, 50}, true},
        {"half way to the top", {0, 5, 10}, {100, 75}, true},
        {"bottom right corner, further", {40, -20, 20}, {200, 0}, true},
    };
    for (const ProjectionCase& c : cases) {
        const ff::ScreenPoint p = cam.worldToScreen(c.world, kScreen);
        expectNear(p.position, c.screen, 1e-3f, c.what);
        EXPECT_EQ(p.inFront, c.inFront) << c.what;
        // The camera sits at the origin facing +z, so world z is the expected depth. Depth is
        // measured along forward and not in a straight line: the corner point is about 49 away but
        // has depth 20.
        EXPECT_NEAR(p.depth, c.world.z, 1e-4f) << c.what;
    }
    // Only the flag is checked behind the camera, since a perspective divide by a negative depth
    // gives no useful pixel. The second point lies just behind the camera, to pin the boundary.
    EXPECT_FALSE(cam.worldToScreen({0, 0, -5}, kScreen).inFront);
    EXPECT_FALSE(cam.worldToScreen({3, 1, -0.01f}, kScreen).inFront);
}

TEST_F(CameraTest, OrthographicIgnoresDepth) {
    ff::Camera& cam = camera({0, 0, -10});
    cam.projection = ff::Projection::Orthographic;
    // The size is half the height, so 100 pixels cover 10 units and one unit is 10 pixels at every
    // depth. The point (-5, 2.5) lands on (100 - 50, 50 + 25) = (50, 75).
    cam.orthographicSize = 5.0f;  // 10 tall, 20 wide
    const ProjectionCase cases[] = {
        {"centre, near", {0, 0, -9}, {100, 50}, true},
        {"right edge, far", {10, 0, 50}, {200, 50}, true},
        {"bottom edge", {0, -5, 3}, {100, 0}, true},
        {"quarter up and left", {-5, 2.5f, 0}, {50, 75}, true},
        {"behind the camera", {1, 1, -11}, {110, 60}, false},
    };
    for (const ProjectionCase& c : cases) {
        const ff::ScreenPoint p = cam.worldToScreen(c.world, kScreen);
        // A point behind an orthographic camera still has a well defined pixel, so its position is
        // compared too. Depth is left out: the camera stands at z -10, so world z is not the depth
        // here.
        expectNear(p.position, c.screen, 1e-3f, c.what);
        EXPECT_EQ(p.inFront, c.inFront) << c.what;
    }
}

TEST_F(CameraTest, TurnedCameraFollowsItsTransform) {
    ff::Camera& cam = camera({0, 10, 0});
    // A positive pitch turns the view downwards, so the world origin is 10 units straight ahead of
    // a camera at height 10.
    cam.transform().setEulerAngles({90, 0, 0});  // looking straight down
    const ff::Transform& t = cam.transform();
    expectNear(t.forward(), {0, -1, 0}, 1e-5f, "forward");
    expectNear(cam.worldToScreen({0, 0, 0}, kScreen).position, {100, 50}, 1e-3f, "the point below");
    // The camera's up and right axes are the screen's.
    const ff::ScreenPoint up = cam.worldToScreen(t.up() * 2.0f, kScreen);
    // Looking down, the camera's up and right axes are horizontal. Both probe points therefore
    // stay in the plane y 0, at depth 10, and each may move on the screen along one axis only.
    const ff::ScreenPoint right = cam.worldToScreen(t.right() * 2.0f, kScreen);
    EXPECT_GT(up.position.y, 50.0f);
    EXPECT_NEAR(up.position.x, 100.0f, 1e-3f);
    EXPECT_GT(right.position.x, 100.0f);
    EXPECT_NEAR(right.position.y, 50.0f, 1e-3f);
    EXPECT_TRUE(up.inFront);
    // One unit above the camera is behind it, as it looks down.
    EXPECT_FALSE(cam.worldToScreen({0, 11, 0}, kScreen).inFront);
}

TEST_F(CameraTest, RayThroughTheCentreRunsAlongForward) {
    for (ff::Projection projection : {ff::Projection::Perspective, ff::Projection::Orthographic}) {
        ff::Camera& cam = camera({1, 2, 3});
        cam.projection = projection;
        // A ray starts on the near plane and not at the camera's position, so the expected origin
        // is 0.5 along forward. The value is set here so that the check does not depend on the
        // default.
        cam.nearClip = 0.5f;
        cam.transform().setEulerAngles({20, -35, 0});
        const ff::Ray ray = cam.screenPointToRay(kScreen * 0.5f, kScreen);
        expectNear(ray.direction, cam.transform().forward(), 1e-4f, "direction");
        expectNear(ray.origin, glm::vec3(1, 2, 3) + cam.transform().forward() * 0.5f, 1e-3f,
                   "origin");
    }
}

TEST_F(CameraTest, RaysProjectBackOntoTheirScreenPoints) {
    // Two opposite corners and two uneven points, so that swapped axes or a flipped y would show;
    // the screen's centre would hide both mistakes.
    const glm::vec2 points[] = {{0, 0}, {200, 100}, {37, 81}, {150, 12}};
    for (ff::Projection projection : {ff::Projection::Perspective, ff::Projection::Orthographic}) {
        ff::Camera& cam = camera({-4, 1, 2});
        cam.projection = projection;
        // A roll is included as well as pitch and yaw, so the round trip covers all three
        // rotations.
        cam.transform().setEulerAngles({10, 60, 5});
        for (glm::vec2 screen : points) {
            const ff::Ray ray = cam.screenPointToRay(screen, kScreen);
            // A unit direction makes the distances below world units.
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // Any point along the ray must project to the pixel it came from, so a near and a far
            // one are tried. The tolerance of 0.02 pixels is looser than elsewhere, as rounding
            // adds up over the way out and back.
            for (float distance : {1.0f, 25.0f}) {
                const ff::ScreenPoint back =
                    cam.worldToScreen(ray.origin + ray.direction * distance, kScreen);
                expectNear(back.position, screen, 2e-2f, "round trip");
                EXPECT_TRUE(back.inFront);
            }
        }
        if (projection == ff::Projection::Orthographic) {
            // Orthographic rays differ in origin only, so even the corner's ray runs along
            // forward. In perspective that holds just for the centre.
            expectNear(cam.screenPointToRay({0, 0}, kScreen).direction, cam.transform().forward(),
                       1e-4f, "orthographic rays are parallel");
        }
    }
}

TEST_F(CameraTest, MatricesAreLeftHanded) {
    ff::Camera& cam = camera({0, 0, -5});
    // The world origin is 5 units in front of this camera. A right-handed view matrix, the usual
    // OpenGL convention, would give -5 instead.
    const glm::vec4 view = cam.viewMatrix() * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(view.z, 5.0f, 1e-5f);  // +z is forward in view space too
    const glm::vec4 clipNear = cam.projectionMatrix(1.0f) * glm::vec4(0, 0, cam.nearClip, 1);
    const glm::vec4 clipFar = cam.projectionMatrix(1.0f) * glm::vec4(0, 0, cam.farClip, 1);
    // Clip coordinates must be divided by w first. The depth range then runs from -1 at the near
    // plane to 1 at the far plane, the OpenGL range.
    EXPECT_NEAR(clipNear.z / clipNear.w, -1.0f, 1e-4f);
    EXPECT_NEAR(clipFar.z / clipFar.w, 1.0f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
    EXPECT_EQ(ff::Camera::main(world), nullptr);
    ff::Camera& unmarked = camera();
    // The next two cameras are marked main but cannot be chosen, one because its component is
    // disabled and the other because its object is inactive. With the unmarked one, the lookup
    // must still return null.
    ff::Camera& disabled = camera();
    disabled.isMain = true;
    disabled.setEnabled(false);
    ff::Camera& inactive = camera();
    inactive.isMain = true;
    inactive.gameObject().setActive(false);
    EXPECT_EQ(ff::Camera::main(world), nullptr);
    ff::Camera& first = camera();
    first.isMain = true;
    ff::Camera& second = camera();
    second.isMain = true;
    EXPECT_EQ(ff::Camera::main(world), &first);
    first.setEnabled(false);
    // The lookup follows the current state: disabling the first camera hands over to the next
    // marked one.
    EXPECT_EQ(ff::Camera::main(world), &second);
    unmarked.isMain = true;
    // This camera was created before the others but marked last, so creation order decides, not
    // the order of marking.
    EXPECT_EQ(ff::Camera::main(world), &unmarked);
    unmarked.overlay = true;  // an overlay draws over the UI, never as the main view
    EXPECT_EQ(ff::Camera::main(world), &second);
}

TEST(CameraFields, SceneDataSetsTheRegisteredFields) {
    ff::TypeRegistry types;
    ff::registerVisualComponents(types);
    const ff::ComponentType* type = types.componentByName("Camera");
    // An assertion is needed here because the code below dereferences the type.
    ASSERT_NE(type, nullptr);
    // The camera stands alone, with no object or world: reading fields writes straight into the
    // component.
    ff::Camera cam;
    ff::FieldContext ctx("scene.json");
    // The fields are registered against the base class, hence the explicit Component argument. The
    // JSON mixes whole numbers into float fields, as in orthographicSize, and writes enums by
    // name.
    ff::readFields<ff::Component>(cam, type->fields, nlohmann::json::parse(R"({
        "projection": "Orthographic", "orthographicSize": 7, "isMain": true, "clear": "Color",
        "clearColor": [0.1, 0.2, 0.3, 1], "skyTop": [1, 0, 0, 1], "fog": true, "fogEnd": 55,
        "nearClip": 0.3, "farClip": 90, "fieldOfView": 45, "overlay": true,
        "viewport": [0.6, 0.1, 0.4, 0.5], "subject": null
    })"),
                                  "Camera", ctx);
    EXPECT_EQ(cam.projection, ff::Projection::Orthographic);
    EXPECT_EQ(cam.orthographicSize, 7.0f);
    EXPECT_TRUE(cam.isMain);
    EXPECT_EQ(cam.clear, ff::CameraClear::Color);
    EXPECT_EQ(cam.clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(cam.skyTop, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(cam.fog);
    EXPECT_EQ(cam.fogEnd, 55.0f);
    EXPECT_EQ(cam.fieldOfView, 45.0f);
    EXPECT_TRUE(cam.overlay);
    EXPECT_EQ(cam.viewport, glm::vec4(0.6f, 0.1f, 0.4f, 0.5f));
    // A null in the JSON is accepted and leaves the reference empty.
    EXPECT_FALSE(cam.subject);

    try {
        ff::readFields<ff::Component>(cam, type->fields,
                                      nlohmann::json::parse(R"({"projection": "Fisheye"})"),
                                      "Camera", ctx);
        FAIL() << "an unknown projection was accepted";
    } catch (const ff::DataError& e) {
        // The message must list a valid choice as well as the path of the bad field, so that
        // whoever wrote the scene can correct it.
        EXPECT_NE(std::string(e.what()).find("Perspective"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("/projection"), std::string::npos) << e.what();
    }
}

}  // namespace

// An overlay's subject is an object the same file declares, bound when the file is spawned.
TEST(CameraFields, TheSubjectNamesAnObjectOfTheFile) {
    ff::TypeRegistry types;
    ff::registerVisualComponents(types);
    const ff::ComponentType* type = types.componentByName("Camera");
    ASSERT_NE(type, nullptr);
    ff::World world;
    ff::GameObject& preview = world.createObject("Preview");
    // The key is the id that scene files use, "preview", which differs from the object's name
    // "Preview", so a lookup by name would fail.
    const ff::ObjectTable objects{{"preview", ff::DeclaredObject{&preview, {}}}};
    // References are resolved in the Bind pass, once the objects exist. The table is declared
    // before the context because the context is handed a pointer to it.
    ff::FieldContext ctx("scene.json", ff::FieldContext::Pass::Bind);
    ctx.setObjects(&objects);
    ff::Camera cam;
    ff::readFields<ff::Component>(cam, type->fields,
                                  nlohmann::json::parse(R"({"subject": {"object": "preview"}})"),
                                  "Camera", ctx);
    EXPECT_EQ(cam.subject.get(), &preview);
    try {
        // The table has no "hat", so binding must fail and name both the field and the missing id.
        ff::readFields<ff::Component>(cam, type->fields,
                                      nlohmann::json::parse(R"({"subject": {"object": "hat"}})"),
                                      "Camera", ctx);
        FAIL() << "a subject the file does not declare was accepted";
    } catch (const ff::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("/subject"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("hat"), std::string::npos) << e.what();
    }
}

// A projection cannot be made from these: each is refused where it stands.
TEST(CameraFields, ValuesNoProjectionCanUseAreRefusedNamingTheField) {
    ff::TypeRegistry types;
    ff::registerVisualComponents(types);
    const ff::ComponentType* type = types.componentByName("Camera");
    ASSERT_NE(type, nullptr);
    // Each pair holds the JSON and the start of the message it must cause. Both 0 and 180 are
    // refused, so the angle's limits are exclusive. A viewport can have each number within 0..1
    // and still be refused: 0.5 + 0.6 = 1.1 passes the right edge, and 0.8 + 0.3 = 1.1 the top.
    // The plain string for subject has the wrong form, as a reference must be an object with an
    // "object" key.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"fieldOfView": 0})", "/fieldOfView: expected an angle between 0 and 180 degrees"},
        {R"({"fieldOfView": 180})", "/fieldOfView: expected an angle between 0 and 180 degrees"},
        {R"({"fieldOfView": -30})", "/fieldOfView: expected an angle between 0 and 180 degrees, got -30"},
        {R"({"orthographicSize": 0})", "/orthographicSize: expected a size above 0"},
        {R"({"nearClip": 0})", "/nearClip: expected a distance above 0"},
        {R"({"farClip": -1})", "/farClip: expected a distance above 0"},
        {R"({"viewport": [0.5, 0.5, 0.6, 0.2]})",
         "/viewport: expected [x, y, width, height] fractions of the screen, inside 0..1, with "
         "width and height above 0, got [0.5,0.5,0.6,0.2]"},
        {R"({"viewport": [-0.1, 0, 0.5, 0.5]})", "/viewport: expected [x, y, width, height]"},
        {R"({"viewport": [0, 0, 0, 1]})", "/viewport: expected [x, y, width, height]"},
        {R"({"viewport": [0, 0.8, 1, 0.3]})", "/viewport: expected [x, y, width, height]"},
        {R"({"viewport": [0, 0, 1]})", "/viewport: expected"},
        {R"({"subject": "Preview"})", "/subject: expected"},
    };
    for (const auto& [fields, says] : cases) {
        // A new camera and context for each case keep one refused value from affecting the next.
        ff::Camera cam;
        ff::FieldContext ctx("scene.json");
        try {
            ff::readFields<ff::Component>(cam, type->fields, nlohmann::json::parse(fields), "Camera", ctx);
            ADD_FAILURE() << "accepted " << fields;
        } catch (const ff::DataError& e) {
            // The file name is joined to the expected text before the search, so the field's path
            // must follow it directly in the message.
            EXPECT_NE(std::string(e.what()).find(std::string("scene.json: ") + says), std::string::npos)
                << e.what();
        }
    }
}
