// Virtual cameras and the camera brain: which virtual camera the main camera follows, the blend
// when that choice changes, the pipeline's follow, damping and aim, and extensions.
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"
#include "tests/support/game_types.h"
#include "tests/support/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include "tests/support/stepping.h"

namespace {

using fftest::expectNear;

// Keeps what it saw, so tests can check at which stage extensions run.
class RecordingExtension : public ff::VirtualCameraExtension {
public:
    // Only the latest state is kept, copied as it stood when the extension ran; calls tells
    // whether it ran again.
    ff::CameraState seen;
    int calls = 0;

    void postPipeline(ff::VirtualCamera& /*camera*/, ff::CameraState& state) override {
        seen = state;
        ++calls;
    }
};

// Gives each test its own world with the brain installed and one main camera, but no virtual
// cameras. Tests add those, step the world, then read the result from the main camera or the
// brain.
class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCameraTest() : brain(ff::installVirtualCameras(world)) {
        ff::GameObject& o = world.createObject("Main Camera");
        main = &o.addComponent<ff::Camera>();
        main->isMain = true;
    }

    // Nothing is chosen here: the new camera takes part from the next step, so a test can still
    // change its fields before then.
    ff::VirtualCamera& virtualCamera(const std::string& name, glm::vec3 position, int priority) {
        ff::GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        auto& camera = o.addComponent<ff::VirtualCamera>();
        camera.priority = priority;
        return camera;
    }

    ff::GameObject& target(glm::vec3 position) {
        ff::GameObject& o = world.createObject("Target");
        o.transform().setPosition(position);
        return o;
    }

    glm::vec3 mainPosition() const { return main->transform().position(); }

    // Must stay declared before brain: members are initialised in this order, and brain's
    // initialiser installs into world.
    ff::World world;
    ff::CameraBrain& brain;
    ff::Camera* main = nullptr;
};

TEST_F(VirtualCameraTest, MainCameraCutsToTheHighestPriorityAtFirst) {
    virtualCamera("Low", {1, 0, 0}, 1);
    // The winner is made between the other two, so neither being first nor being last can explain
    // the choice.
    ff::VirtualCamera& high = virtualCamera("High", {5, 2, 0}, 7);
    virtualCamera("Middle", {9, 0, 0}, 3);
    fftest::steps(world, 1);
    EXPECT_EQ(brain.active(), &high);
    // With no earlier choice to blend from, the first one is taken at once, in a single step.
    EXPECT_FALSE(brain.blending());
    expectNear(mainPosition(), {5, 2, 0}, 1e-5f, "cut to the winner");
}

// A way for the winning camera to drop out. The world is passed as well because removing an object
// goes through it.
struct LeaveCase {
    const char* what;
    std::function<void(ff::World&, ff::VirtualCamera&)> leave;
};

TEST_F(VirtualCameraTest, WhenTheWinnerLeavesTheNextHighestTakesOver) {
    const LeaveCase cases[] = {
        {"component disabled", [](ff::World&, ff::VirtualCamera& c) { c.setEnabled(false); }},
        {"object inactive",
         [](ff::World&, ff::VirtualCamera& c) { c.gameObject().setActive(false); }},
        {"object removed", [](ff::World& w, ff::VirtualCamera& c) { w.destroy(c.gameObject()); }},
    };
    // Each case builds its own world, since leaving may destroy the winner, and a camera left over
    // from one case would compete in the next.
    for (const LeaveCase& c : cases) {
        ff::World caseWorld;
        ff::CameraBrain& caseBrain = ff::installVirtualCameras(caseWorld);
        ff::GameObject& mainObject = caseWorld.createObject("Main Camera");
        mainObject.addComponent<ff::Camera>().isMain = true;
        auto add = [&](const char* name, glm::vec3 at, int priority) -> ff::VirtualCamera& {
            ff::GameObject& o = caseWorld.createObject(name);
            o.transform().setPosition(at);
            auto& camera = o.addComponent<ff::VirtualCamera>();
            camera.priority = priority;
            return camera;
        };
        ff::VirtualCamera& fallback = add("Fallback", {0, 0, 0}, 2);
        // A decoy: choosing any remaining camera instead of the highest would show up here, both
        // in active() and in the height of 9.
        add("Lowest", {0, 9, 0}, 0);
        ff::VirtualCamera& winner = add("Winner", {4, 0, 0}, 5);
        caseWorld.step();
        // The winner has to be live before it leaves; otherwise the test would only show a first
        // choice, not a handover.
        ASSERT_EQ(caseBrain.active(), &winner) << c.what;
        c.leave(caseWorld, winner);
        // Enough steps for the blend to the fallback to end, so the position below is the settled
        // one.
        for (int i = 0; i < 40; ++i) caseWorld.step();
        EXPECT_EQ(caseBrain.active(), &fallback) << c.what;
        expectNear(mainObject.transform().position(), {0, 0, 0}, 1e-4f, c.what);
    }
}

TEST_F(VirtualCameraTest, AmongEqualPrioritiesTheLatestToGoLiveWins) {
    ff::VirtualCamera& first = virtualCamera("First", {1, 0, 0}, 4);
    ff::VirtualCamera& second = virtualCamera("Second", {2, 0, 0}, 4);
    fftest::steps(world, 1);
    EXPECT_EQ(brain.active(), &second);
    // Off and on again with no step between, so no frame sees it disabled; going live again is
    // what moves it ahead of Second.
    first.setEnabled(false);
    first.setEnabled(true);
    fftest::steps(world, 1);
    EXPECT_EQ(brain.active(), &first);
    // A lower priority going live later does not win.
    virtualCamera("Later but lower", {3, 0, 0}, 3);
    fftest::steps(world, 1);
    EXPECT_EQ(brain.active(), &first);
}

TEST_F(VirtualCameraTest, ChangingTheWinnerBlendsPoseAndFieldOfViewOverHalfASecond) {
    ff::VirtualCamera& from = virtualCamera("From", {0, 0, 0}, 1);
    from.fieldOfView = 40.0f;
    // Makes From the live camera. Without this step To would be the first choice and the main
    // camera would cut to it with no blend.
    fftest::steps(world, 1);
    ff::VirtualCamera& to = virtualCamera("To", {10, 4, 0}, 2);
    to.fieldOfView = 80.0f;
    to.transform().setEulerAngles({0, 90, 0});

    fftest::steps(world, 15);  // 0.25 s at 60 frames a second
    EXPECT_TRUE(brain.blending());
    // Half way, each value is the midpoint: (0,0,0) to (10,4,0) gives (5,2,0), 40 to 80 degrees
    // gives 60, and a turn of 0 to 90 gives 45. A blend curve must therefore pass through one half
    // at half time.
    expectNear(mainPosition(), {5, 2, 0}, 0.05f, "half way");
    EXPECT_NEAR(main->fieldOfView, 60.0f, 0.2f);
    EXPECT_NEAR(main->transform().eulerAngles().y, 45.0f, 0.5f);

    // These fifteen bring the total to thirty frames, the full half second, so the blend is over
    // and the tolerances tighten.
    fftest::steps(world, 15);
    EXPECT_FALSE(brain.blending());
    expectNear(mainPosition(), {10, 4, 0}, 1e-4f, "blend done");
    EXPECT_NEAR(main->fieldOfView, 80.0f, 1e-4f);
    EXPECT_NEAR(main->transform().eulerAngles().y, 90.0f, 0.01f);
}

TEST_F(VirtualCameraTest, BlendsFinishWhileTimeIsFrozen) {
    virtualCamera("From", {0, 0, 0}, 1);
    fftest::steps(world, 1);
    world.setTimeScale(0.0f);
    // A new time scale counts from the next frame, so this step makes the freeze real before the
    // second camera appears.
    fftest::steps(world, 1);
    virtualCamera("To", {6, 0, 0}, 2);
    // Half a second of unscaled time. On scaled time the blend would gain nothing and the camera
    // would stay at x = 0.
    fftest::steps(world, 30);
    EXPECT_FALSE(brain.blending());
    expectNear(mainPosition(), {6, 0, 0}, 1e-4f, "blend on unscaled time");
}

TEST_F(VirtualCameraTest, FollowAddsTheOffsetInTheChosenSpace) {
    struct Case {
        const char* what;
        ff::OffsetSpace space;
        glm::vec3 expected;
    };
    // The target is turned a quarter to the right, so its forward is world +x.
    const Case cases[] = {
        {"world offset", ff::OffsetSpace::World, {1, 3, -2}},
        {"target offset turns with the target", ff::OffsetSpace::Target, {-4, 3, 3}},
    };
    ff::GameObject& followed = target({1, 2, 3});
    followed.transform().setEulerAngles({0, 90, 0});
    // Placed far from both expected results, so the position can only come from the follow step.
    ff::VirtualCamera& camera = virtualCamera("Follower", {50, 50, 50}, 1);
    camera.follow = followed;
    camera.followOffset = {0, 1, -5};
    for (const Case& c : cases) {
        // The same camera changes space between steps and must arrive within one, which holds
        // because its damping is left at the default.
        camera.offsetSpace = c.space;
        fftest::steps(world, 1);
        expectNear(mainPosition(), c.expected, 1e-4f, c.what);
    }
}

TEST_F(VirtualCameraTest, DampingClosesTheGapAtTheSameRateEveryFrame) {
    ff::GameObject& followed = target({0, 0, 0});
    ff::VirtualCamera& camera = virtualCamera("Follower", {0, 0, 0}, 1);
    camera.follow = followed;
    camera.damping = 0.5f;
    fftest::steps(world, 1);
    expectNear(mainPosition(), {0, 0, 0}, 1e-6f, "first frame snaps");

    // The target jumps once and then holds still, so all later movement comes from damping.
    followed.transform().setPosition({10, 0, 0});
    float last = 0.0f;
    for (int i = 0; i < 30; ++i) {
        fftest::steps(world, 1);
        // Compared with the frame before, so a frame that stalls or moves back fails even if the
        // end value is right.
        EXPECT_GT(mainPosition().x, last) << "frame " << i;
        last = mainPosition().x;
    }
    // Half a second at 0.5 s damping closes 1 - e^-1 of the gap.
    EXPECT_NEAR(mainPosition().x, 10.0f * (1.0f - std::exp(-1.0f)), 0.01f);
}

TEST_F(VirtualCameraTest, LookAtAimsForwardAtTheTarget) {
    // The last two lie straight up and straight down, where forward is parallel to the up axis and
    // a plain look-at has no sideways direction to use.
    const glm::vec3 targets[] = {{0, 0, 10}, {5, 5, 5}, {-3, -1, -8}, {0, 10, 0}, {0, -4, 0}};
    ff::VirtualCamera& camera = virtualCamera("Aimer", {0, 0, 0}, 1);
    ff::GameObject& aimed = target({0, 0, 0});
    camera.lookAt = aimed;
    for (const glm::vec3& at : targets) {
        aimed.transform().setPosition(at);
        fftest::steps(world, 1);
        const std::string what = "target " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                 " " + std::to_string(at.z);
        // The camera sits at the origin, so the target's normalised position is the direction
        // expected.
        expectNear(main->transform().forward(), glm::normalize(at), 1e-4f, what);
        // Roll is checked only away from the vertical, where level has a meaning. (5,5,5) has y =
        // 5 against 8.57 and is checked; (0,10,0) has 10 against 9.9 and is skipped.
        if (std::abs(at.y) < glm::length(at) * 0.99f) {
            EXPECT_NEAR(main->transform().right().y, 0.0f, 1e-4f) << what << ": no roll";
        }
    }
}

TEST_F(VirtualCameraTest, ExtensionsRunAfterAimAndOnlyWhenEnabled) {
    ff::VirtualCamera& camera = virtualCamera("Aimer", {0, 0, 0}, 1);
    camera.lookAt = target({10, 0, 0});
    camera.fieldOfView = 50.0f;
    // Sits on the virtual camera's own object, and is added before the first step so that step
    // already runs it.
    auto& recorder = camera.gameObject().addComponent<RecordingExtension>();
    fftest::steps(world, 1);
    EXPECT_EQ(recorder.calls, 1);
    // Turning +z by the seen rotation gives its forward. The target lies on +x, so (1,0,0) means
    // the aim was worked out before the extension ran.
    expectNear(recorder.seen.rotation * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-4f,
               "aim already applied");
    EXPECT_EQ(recorder.seen.fieldOfView, 50.0f);

    recorder.setEnabled(false);
    // Three more frames in which the camera stays live, so only the disabled extension explains a
    // count still at 1.
    fftest::steps(world, 3);
    EXPECT_EQ(recorder.calls, 1);
}

TEST_F(VirtualCameraTest, WithoutVirtualCamerasTheMainCameraStaysPut) {
    main->transform().setPosition({3, 4, 5});
    main->fieldOfView = 33.0f;
    fftest::steps(world, 5);
    EXPECT_EQ(brain.active(), nullptr);
    // Zero tolerance: with nothing to follow, the brain must not write to the main camera at all,
    // not even nearly the same value.
    expectNear(mainPosition(), {3, 4, 5}, 0.0f, "untouched");
    EXPECT_EQ(main->fieldOfView, 33.0f);
}

TEST_F(VirtualCameraTest, LaterAfterLateStepSubscribersSeeTheResolvedCamera) {
    virtualCamera("Shot", {2, 3, 4}, 1);
    glm::vec3 seen{0.0f};
    // Subscribed after the fixture installed the brain, and subscribers run in order, so this one
    // reads the pose after the brain has set it. It captures a local by reference, so the world
    // must not step once the test body ends.
    world.phases().afterLateStep.subscribe([&] { seen = mainPosition(); });
    fftest::steps(world, 1);
    expectNear(seen, {2, 3, 4}, 1e-6f, "resolved before the frame draws");
}

TEST(VirtualCameraScene, FieldsBindFromSceneFiles) {
    // The type table must include the virtual camera types, or the scene text could not name
    // "VirtualCamera".
    ff::World world{{}, fftest::typesOf(ff::registerVirtualCameras)};
    const char* text = R"({"objects": [
        {"name": "Player", "id": "player", "position": [1, 0, 0]},
        {"name": "Shot", "components": [
            {"type": "VirtualCamera", "fields": {"priority": 3, "follow": {"object": "player"},
                "lookAt": {"object": "player"}, "followOffset": [0, 2, -6],
                "offsetSpace": "Target", "damping": 0.25, "fieldOfView": 45}}]}]})";
    // Parsing checks the text against the world's types, and spawn then builds the objects. The
    // references use the id "player", while the lookups below use the name "Player".
    ff::spawn(world, ff::parseScene(ff::parseJson(text, "shot.json"), "shot.json", nullptr, world));
    const auto* camera = world.findObjectOfType<ff::VirtualCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->priority, 3);
    EXPECT_EQ(camera->follow.get(), world.find("Player"));
    EXPECT_EQ(camera->lookAt.get(), world.find("Player"));
    EXPECT_EQ(camera->offsetSpace, ff::OffsetSpace::Target);
    EXPECT_FLOAT_EQ(camera->damping, 0.25f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
}

TEST(VirtualCameraScene, AnUnknownOffsetSpaceIsRejectedWhereItIsWritten) {
    ff::World world{{}, fftest::typesOf(ff::registerVirtualCameras)};
    const char* text = R"({"objects": [{"name": "Shot", "components": [
        {"type": "VirtualCamera", "fields": {"offsetSpace": "Local"}}]}]})";
    try {
        // Parsing alone must throw; nothing is spawned, so a bad value is caught before any object
        // exists.
        ff::parseScene(ff::parseJson(text, "shot.json"), "shot.json", nullptr, world);
        FAIL() << "an unknown offset space was accepted";
    } catch (const ff::DataError& e) {
        const std::string message = e.what();
        // The path leads to the exact field: first object, first component, then the field's name.
        // The message must also list Target as a value that would have worked.
        EXPECT_NE(message.find("/objects/0/components/0/fields/offsetSpace"), std::string::npos)
            << message;
        EXPECT_NE(message.find("Target"), std::string::npos) << "lists the known values";
    }
}

}  // namespace
