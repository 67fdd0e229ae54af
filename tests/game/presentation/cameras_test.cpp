// The camera components: the fixed-height virtual camera extension, the duel camera's turn
// before its move, and the orthographic size fitted to the screen's width.
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/scene_data.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/camera.h"
#include "game/presentation/custom_lock_camera_y.h"
#include "game/presentation/fix_camera_width.h"
#include "game/presentation/my_camera.h"
#include "tests/support/shell_world.h"

#include <glm/geometric.hpp>

namespace {

// Compares axis by axis with an absolute tolerance of 1e-4, so a failure shows which component is
// off; what labels the moment being checked.
void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Keeps what the pipeline handed on, to see what later extensions get.
class Recorder : public ff::VirtualCameraExtension {
public:
    // Overwritten on each pass, so after a step it holds the latest state. It sees the lock's
    // result because the test adds it after the lock.
    ff::CameraState seen;
    void postPipeline(ff::VirtualCamera&, ff::CameraState& state) override { seen = state; }
};

class GameCameras : public fftest::ShellWorld {
protected:
    // The world must be open before virtual cameras can be installed in it. The main camera made
    // here is the one the tests read back through mainPosition.
    void SetUp() override {
        open({});
        ff::installVirtualCameras(*world);
        ff::GameObject& o = world->createObject("Main Camera");
        main = &o.addComponent<ff::Camera>();
        main->isMain = true;
    }
    ff::GameObject& at(const std::string& name, glm::vec3 position) {
        ff::GameObject& o = world->createObject(name);
        o.transform().setPosition(position);
        return o;
    }
    glm::vec3 mainPosition() const { return main->transform().position(); }
    ff::Camera* main = nullptr;
};

// The followed object starts at height 7 with an offset of 3, which makes 10, the same as the
// lock's default. Setting the lock to 2 keeps its effect distinguishable from both.
TEST_F(GameCameras, TheLockedHeightReplacesTheDampedFollowHeightOnly) {
    ff::GameObject& followed = at("Runner", {0, 7, 0});
    ff::GameObject& shot = at("Shot", {0, 0, 0});
    auto& camera = shot.addComponent<ff::VirtualCamera>();
    camera.priority = 1;
    camera.follow = followed;
    camera.followOffset = {0, 3, -4};
    camera.damping = 0.3f;
    auto& lock = shot.addComponent<fivefold::CustomLockCameraY>();
    EXPECT_EQ(lock.m_YPosition, 10.0f) << "the default height";
    lock.m_YPosition = 2.0f;
    auto& recorder = shot.addComponent<Recorder>();
    steps(1);
    // The jump moves the follow target to x 8 and height 20 + 3 = 23. Damping should leave x
    // somewhere between 0 and 8 after ten frames, while the height reads 2 in all of them.
    followed.transform().setPosition({8, 20, 0});
    for (int i = 0; i < 10; ++i) {
        steps(1);
        EXPECT_EQ(mainPosition().y, 2.0f) << "frame " << i;
        EXPECT_EQ(recorder.seen.position.y, 2.0f) << "later extensions see the lock";
    }
    EXPECT_GT(mainPosition().x, 0.0f);
    EXPECT_LT(mainPosition().x, 8.0f) << "still damping in x and z";
}

// One object gives the field and the other omits "fields" entirely. Both 1.5 and 10 are exact in
// single precision, so plain equality is fine.
TEST_F(GameCameras, TheLockedHeightComesFromSceneDataOrItsDefault) {
    const char* text = R"({"objects": [
        {"name": "Low", "components": [{"type": "VirtualCamera"},
                                       {"type": "CustomLockCameraY", "fields": {"m_YPosition": 1.5}}]},
        {"name": "Default", "components": [{"type": "VirtualCamera"}, {"type": "CustomLockCameraY"}]}]})";
    ff::spawn(*world,
              ff::parseScene(ff::parseJson(text, "shots.json"), "shots.json", nullptr, *world));
    EXPECT_EQ(world->find("Low")->getComponent<fivefold::CustomLockCameraY>()->m_YPosition, 1.5f);
    EXPECT_EQ(world->find("Default")->getComponent<fivefold::CustomLockCameraY>()->m_YPosition, 10.0f);
}

// The order of turn and move within a frame shows in the aim: it must be computed from the place
// the camera held before that frame's move.
TEST_F(GameCameras, TheDuelCameraTurnsFromWhereItStoodThenMoves) {
    ff::GameObject& player = at("Player", {0, 0, 0});
    ff::GameObject& enemy = at("Enemy", {4, 0, 6});
    ff::GameObject& cameraObject = at("Duel Camera", {0, 5, -10});
    auto& duel = cameraObject.addComponent<fivefold::MyCamera>();
    duel.player = player;
    duel.enemy = enemy;
    duel.offset = {0, 3, -6};
    const ff::Transform& t = cameraObject.transform();

    steps(1);
    // The aim point is midway between player (0, 0, 0) and enemy (4, 0, 6), that is (2, 0, 3),
    // seen from the starting place (0, 5, -10). The new place is the player's position plus the
    // offset.
    expectNear(t.forward(), glm::normalize(glm::vec3(2, 0, 3) - glm::vec3(0, 5, -10)), "aimed from the start");
    expectNear(t.position(), {0, 3, -6}, "then moved beside the player");

    player.transform().setPosition({2, 0, 0});
    steps(1);
    // With the player at (2, 0, 0) the midpoint is (3, 0, 3). Moving first would have aimed from
    // (2, 3, -6) and given another direction.
    expectNear(t.forward(), glm::normalize(glm::vec3(3, 0, 3) - glm::vec3(0, 3, -6)),
               "aimed from the previous frame's place");
    expectNear(t.position(), {2, 3, -6}, "moved after the turn");

    world->destroy(enemy);
    steps(2);
    expectNear(t.position(), {2, 3, -6}, "without its enemy it stays put");
}

TEST_F(GameCameras, TheOrthographicSizeKeepsTheAuthoredWidth) {
    struct Case {
        glm::vec2 screen;
        float factor;  // what the size is multiplied by, up to rounding
    };
    // The factor is height over width times 1080/1920. For 1080x2400 that is 1.25, so 6.4 becomes
    // 8; for 1920x1080 it is 0.5625 squared, 0.31640625. The visible width, twice the size times
    // width over height, stays 7.2.
    const Case cases[] = {
        {{1080, 1920}, 1.0f},      {{1080, 2400}, 2400.0f / 1920.0f}, {{1080, 2340}, 2340.0f / 1920.0f},
        {{540, 960}, 1.0f},        {{1080, 1440}, 0.75f},             {{1920, 1080}, 0.31640625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        // Screen size, projection and authored size are all set before FixCameraWidth is added,
        // because the fitted size is read straight after, with no frame stepped.
        ff::UiSystem::of(*world).setScreenSize(c.screen);
        ff::GameObject& o = world->createObject("Ortho Camera");
        auto& camera = o.addComponent<ff::Camera>();
        camera.projection = ff::Projection::Orthographic;
        camera.orthographicSize = 6.4f;
        o.addComponent<fivefold::FixCameraWidth>();
        EXPECT_FLOAT_EQ(camera.orthographicSize, 6.4f * c.factor);
        // Exactly the single-precision working, left to right.
        EXPECT_EQ(camera.orthographicSize, 6.4f / 1920.0f * 1080.0f / c.screen.x * c.screen.y);
    }
}

// No frame is stepped here either, so the report has to come while the component is being added.
TEST_F(GameCameras, FittingWithoutACameraIsReported) {
    world->createObject("Not a camera").addComponent<fivefold::FixCameraWidth>();
    EXPECT_EQ(logged("no Camera").size(), 1u);
}

}  // namespace
