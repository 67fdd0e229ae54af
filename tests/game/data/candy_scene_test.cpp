// The candy-carving scene as its round relies on it: the overhead carving view frames the disc
// that the carving copies to the candy spot, upright and with nothing solid or standing in the
// way; a piece that breaks off falls through the wire rack onto the tin and stays in view; the
// guard is a body the character controller drives; and the three cut-scenes play from their
// objects, name only what the scene has, and the beginning settles on the carving view.
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/timeline/timeline.h"
#include "engine/visual/camera.h"
#include "engine/visual/mesh_renderer.h"
#include "tests/support/cut_scenes.h"
#include "tests/support/shell_world.h"

#include <glm/gtc/quaternion.hpp>

#include <sstream>

namespace {

// Where the carving copies the round's candy, a disc of this radius in the x-z plane.
const glm::vec3 kCandySpot{-0.04f, 2.51f, 4.31f};
constexpr float kCandyRadius = 1.0f;
// The phone the carving view is laid out for.
const glm::vec2 kCandyScreen{540.0f, 960.0f};

class CandyScene : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().shippedData().physics());
        enter("BuckleSugar");
        camera = ff::Camera::main(*world);
        ASSERT_TRUE(camera);
    }
    void TearDown() override { close(); }

    glm::vec2 screenOf(const glm::vec3& point) const { return camera->worldToScreen(point, kCandyScreen).position; }
    bool inView(const glm::vec3& point) const {
        const ff::ScreenPoint at = camera->worldToScreen(point, kCandyScreen);
        return at.inFront && at.position.x >= 0 && at.position.y >= 0 && at.position.x <= kCandyScreen.x &&
               at.position.y <= kCandyScreen.y;
    }
    // Points of the candy disc's top, centre and rings out to its rim.
    static std::vector<glm::vec3> discPoints() {
        std::vector<glm::vec3> points{kCandySpot};
        for (float r : {0.5f, kCandyRadius})
            for (int i = 0; i < 8; ++i) {
                const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
                points.push_back(kCandySpot + r * glm::vec3(std::sin(a), 0.0f, std::cos(a)));
            }
        return points;
    }

    ff::Camera* camera = nullptr;
};

TEST_F(CandyScene, TheCarvingViewLooksDownOnTheDiscUprightInTheMiddleFillingMostOfTheWidth) {
    const glm::vec2 centre = screenOf(kCandySpot);
    EXPECT_NEAR(centre.x, kCandyScreen.x / 2, 2.0f);
    EXPECT_NEAR(centre.y, kCandyScreen.y / 2, kCandyScreen.y * 0.05f) << "between the timer above and the hint below";
    const glm::vec2 left = screenOf(kCandySpot - glm::vec3(kCandyRadius, 0, 0));
    const glm::vec2 right = screenOf(kCandySpot + glm::vec3(kCandyRadius, 0, 0));
    const glm::vec2 up = screenOf(kCandySpot + glm::vec3(0, 0, kCandyRadius));
    const float width = (right.x - left.x) / kCandyScreen.x;
    EXPECT_GE(width, 0.85f);
    EXPECT_LE(width, 0.90f);
    EXPECT_NEAR(left.y, right.y, 1.0f) << "+x runs straight across the screen";
    EXPECT_NEAR(up.x, centre.x, 1.0f) << "+z runs straight up the screen, so the shape stands upright";
    EXPECT_GT(up.y, centre.y);
    EXPECT_NEAR(up.y - centre.y, (right.x - left.x) / 2, 2.0f) << "seen straight from above, the disc is round";
}

// The carving ray-casts from the camera through the finger onto the pieces: with no candy
// copied in, every ray over the disc must reach the tin's bottom, so that neither the rack, a
// character nor a prop can take a touch meant for a piece.
TEST_F(CandyScene, EveryRayOverTheDiscReachesTheTinsBottomWithNothingSolidAbove) {
    ff::PhysicsWorld* physics = ff::PhysicsWorld::find(*world);
    ASSERT_TRUE(physics);
    for (const glm::vec3& point : discPoints()) {
        const std::optional<ff::RaycastHit> hit = physics->raycastFromScreen(*camera, screenOf(point), kCandyScreen);
        ASSERT_TRUE(hit) << "the ray toward " << point.x << ", " << point.z << " hits nothing";
        EXPECT_EQ(hit->object->name(), "Tin Bottom") << "toward " << point.x << ", " << point.z;
        EXPECT_LT(hit->point.y, kCandySpot.y) << "the tin's bottom lies below the candy";
    }
}

TEST_F(CandyScene, ABrokenPieceFallsThroughTheRackOntoTheTinAndStaysInView) {
    world->setTimeScale(1.0f);
    std::vector<ff::GameObject*> pieces;
    for (const glm::vec3& point : discPoints()) {
        // A piece of the candy's size just inside the disc, where the carving leaves it.
        const glm::vec3 inside = kCandySpot + (point - kCandySpot) * 0.93f;
        ff::GameObject& piece = world->createObject("Piece");
        piece.transform().setPosition(inside);
        piece.addComponent<ff::BoxCollider>().size = {0.1f, 0.03f, 0.1f};
        piece.addComponent<ff::Rigidbody>();
        pieces.push_back(&piece);
    }
    advance(2.0);
    const std::vector<glm::vec3> points = discPoints();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const glm::vec3 start = kCandySpot + (points[i] - kCandySpot) * 0.93f;
        const glm::vec3 at = pieces[i]->transform().position();
        SCOPED_TRACE(::testing::Message() << "piece from " << start.x << ", " << start.z);
        EXPECT_LT(at.y, kCandySpot.y - 0.05f) << "it fell through the rack";
        EXPECT_GT(at.y, kCandySpot.y - 0.25f) << "and came to rest on the tin";
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(start.x, start.z)), 0.05f) << "where it broke off";
        EXPECT_TRUE(inView(at));
    }
}

// Seen from above, a character at the table would cover the candy or be taken for part of it.
TEST_F(CandyScene, ThePlayerAndTheGuardStandOutOfTheCarvingView) {
    for (const char* name : {"Player", "Police"}) {
        for (const ff::MeshRenderer* part : object(name).getComponentsInChildren<ff::MeshRenderer>()) {
            if (!part->enabled()) continue;
            // The corners of the box that holds the unit primitive (a capsule reaches 1 along y).
            const float h = part->shape == ff::PrimitiveShape::Capsule ? 1.0f : 0.5f;
            for (float x : {-0.5f, 0.5f})
                for (float y : {-h, h})
                    for (float z : {-0.5f, 0.5f}) {
                        const glm::vec3 corner = glm::vec3(part->modelMatrix() * glm::vec4(x, y, z, 1.0f));
                        EXPECT_FALSE(inView(corner)) << name << ": " << part->gameObject().name();
                    }
        }
    }
}

// Each bone path the controller keys, below the object, as the animator binds it.
ff::GameObject* bone(ff::GameObject& root, const std::string& path) {
    ff::GameObject* at = &root;
    std::istringstream parts(path);
    std::string part;
    while (at && std::getline(parts, part, '/')) at = at->findChild(part);
    return at;
}

TEST_F(CandyScene, TheGuardAndThePlayerAreBodiesTheCharacterControllerDrives) {
    const auto controller = assets->loadNow<ff::AnimatorController>("CharacterAnimator");
    ASSERT_TRUE(controller);
    for (const char* name : {"Player", "Police"}) {
        ff::GameObject& character = object(name);
        const ff::Animator* animator = character.getComponent<ff::Animator>();
        ASSERT_TRUE(animator) << name;
        EXPECT_EQ(animator->controller(), controller) << name;
        for (const ff::AnimBone& keyed : controller->bones)
            EXPECT_TRUE(bone(character, keyed.path)) << name << " has no bone " << keyed.path;
    }
    const ff::GameObject* hats = world->findWithTag("PlayerHeadTop");
    ASSERT_TRUE(hats) << "the player wears the hat in use";
    EXPECT_EQ(bone(object("Player"), "Hips/Chest/Head/Hat Anchor"), hats);
    EXPECT_TRUE(world->findAllWithTag("AIHeadTop").empty()) << "the cosmetics dress no one else here";
}

TEST_F(CandyScene, TheGuardsMuzzleFlashIsAGlowAtItsBlasterThatWaitsHidden) {
    ff::GameObject* hand = bone(object("Police"), "Hips/Chest/ArmR/ForearmR");
    ASSERT_TRUE(hand);
    const std::vector<ff::GameObject*> flashes = world->findAll("Muzzle Flash", true);
    ASSERT_EQ(flashes.size(), 1u);
    const ff::GameObject& flash = *flashes.front();
    EXPECT_FALSE(flash.activeSelf()) << "it shows only while the lose cut-scene fires";
    const ff::GameObject* up = flash.parent();
    while (up && up != hand) up = up->parent();
    EXPECT_EQ(up, hand) << "it moves with the guard's right hand";
    const ff::MeshRenderer* glow = flash.getComponent<ff::MeshRenderer>();
    ASSERT_TRUE(glow);
    EXPECT_GT(glow->emission.r + glow->emission.g + glow->emission.b, 1.0f) << "it glows in the shade";
}

struct CutScene {
    const char* object;
    const char* key;
    ff::TimelineClock clock;
};

const CutScene kCutScenes[] = {
    {"BeginningTimeLine", "BuckleSugarBeginning", ff::TimelineClock::Unscaled},  // behind the start screen
    {"WinTimeLine", "BuckleSugarWin", ff::TimelineClock::Scaled},
    {"LoseTimeLine", "BuckleSugarLose", ff::TimelineClock::Scaled},
};

TEST_F(CandyScene, EachCutSceneWaitsOnItsObjectAndNamesOnlyObjectsAndStatesTheSceneHas) {
    const auto controller = assets->loadNow<ff::AnimatorController>("CharacterAnimator");
    for (const CutScene& cut : kCutScenes) {
        SCOPED_TRACE(cut.object);
        const ff::TimelinePlayer* player = object(cut.object).getComponent<ff::TimelinePlayer>();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->timeline.key(), cut.key);
        EXPECT_FALSE(player->isPlaying()) << "the round's manager plays it";
        const auto timeline = player->loaded();
        ASSERT_TRUE(timeline);
        EXPECT_EQ(timeline->clock, cut.clock);
        EXPECT_FALSE(timeline->loop);
        EXPECT_GE(timeline->duration, 2.0);
        EXPECT_LE(timeline->duration, 3.5);
        fftest::expectNamesOnlyWhatTheSceneHas(*world, *timeline, *controller);
    }
}

// A transform track takes its object over from its first frame: it must start where the object
// stands then, or the object jumps as the cut-scene starts. The lose cut-scene cuts the camera
// on purpose; every other track starts from the scene pose (the win from the carving view).
TEST_F(CandyScene, TheCutScenesTakeTheirObjectsOverFromWhereTheyStand) {
    for (const CutScene& cut : kCutScenes) {
        const auto timeline = object(cut.object).getComponent<ff::TimelinePlayer>()->loaded();
        ASSERT_TRUE(timeline);
        SCOPED_TRACE(cut.object);
        fftest::expectStartsWhereItsObjectsStand(*world, *timeline, [&](const std::string& target) {
            return target == "Main Camera" && std::string(cut.object) != "WinTimeLine";
        });
    }
}

// The carving's rays leave from the camera's pose once the beginning has played; played
// through at time scale 0 (the start screen is up), it must leave the camera exactly there.
TEST_F(CandyScene, TheBeginningStartsWideAndSettlesExactlyOnTheCarvingView) {
    ff::GameObject& lens = object("Main Camera");
    const glm::vec3 carvingPosition = lens.transform().position();
    const glm::quat carvingRotation = lens.transform().rotation();
    ff::TimelinePlayer& beginning = *object("BeginningTimeLine").getComponent<ff::TimelinePlayer>();
    world->setTimeScale(0.0f);
    beginning.play();
    steps(1);
    EXPECT_GT(glm::distance(lens.transform().position(), kCandySpot), 6.0f) << "it opens on the room";
    EXPECT_TRUE(inView(object("Police").transform().position() + glm::vec3(0, 1, 0))) << "with the guard";
    EXPECT_TRUE(inView(object("Player").transform().position() + glm::vec3(0, 1, 0))) << "and the player";
    advance(beginning.loaded()->duration + 0.1);
    EXPECT_FALSE(beginning.isPlaying());
    EXPECT_LT(glm::distance(lens.transform().position(), carvingPosition), 1e-4f);
    EXPECT_LT(fftest::angleBetween(lens.transform().rotation(), carvingRotation), 0.1f);
}

}  // namespace
