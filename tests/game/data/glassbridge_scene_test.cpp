// The glass-bridge scene and the templates its map copies into rows, as the round relies on them:
// panes whose intact glass holds a character at the pane's own height and whose shattered glass
// waits inactive and falls once shown; a side wall that, stretched for any number of rows, runs
// from under the start platform to under the finish; a finish whose platform carries the win
// point and the winners gathered beside it; a runner that waits with its colliders disabled; a
// drop with solid ground far below every pane; and cameras that show the player and the next
// two rows from behind, and the fall from straight above.
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/visual/camera.h"
#include "engine/visual/mesh_renderer.h"
#include "game/games/glassbridge/glass_bridge_ai.h"
#include "game/presentation/custom_lock_camera_y.h"
#include "game/presentation/reload_scene_tool.h"
#include "tests/support/shell_world.h"

#include <fstream>

namespace {

// The layout the map builds: row i's panes at x = -/+2.253, z = i * 6 + 11.54, their tops at
// y = -0.43; a pane is 3.5 m square.
constexpr float kPaneX = 2.253f;
constexpr float kPaneY = -0.43f;
constexpr float kPaneHalf = 1.75f;
float rowZ(int row) { return static_cast<float>(row) * 6.0f + 11.54f; }
glm::vec3 winPoint(int rows) { return {0.0f, 0.0f, static_cast<float>(rows * 6) + 11.54f}; }
glm::vec3 endPiece(int rows) { return {0.0f, 1.51f, static_cast<float>((rows - 1) * 6) + 17.17366f}; }
float wallScale(int rows) { return static_cast<float>(rows - 1) * 0.125f + 0.25f; }
constexpr int kFewestRows = 3;
constexpr int kMostRows = 8;

// The phone the view is laid out for, and the band between the timer at the top and the hint
// at the bottom.
const glm::vec2 kBridgeScreen{540.0f, 960.0f};
constexpr float kBridgeBandBottom = 135.0f;
constexpr float kBridgeBandTop = 960.0f - 110.0f;

struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
};

// What a renderer covers in the world: the corners of its unit primitive (a plane has no
// height).
Bounds drawnBounds(const ff::MeshRenderer& mesh) {
    Bounds b;
    const glm::mat4 model = mesh.modelMatrix();
    const float half = mesh.shape == ff::PrimitiveShape::Plane ? 0.0f : 0.5f;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-half, half})
            for (float z : {-0.5f, 0.5f}) {
                const glm::vec3 corner(model * glm::vec4(x, y, z, 1.0f));
                b.min = glm::min(b.min, corner);
                b.max = glm::max(b.max, corner);
            }
    return b;
}

// What the renderers under root cover together.
Bounds drawnBounds(const ff::GameObject& root) {
    Bounds b;
    for (const ff::MeshRenderer* mesh : root.getComponentsInChildren<ff::MeshRenderer>()) {
        const Bounds part = drawnBounds(*mesh);
        b.min = glm::min(b.min, part.min);
        b.max = glm::max(b.max, part.max);
    }
    return b;
}

class GlassBridgeScene : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().shippedData().physics());
        ff::installVirtualCameras(*world);
        enter("GlassBridge");
        steps(1);
        physics = ff::PhysicsWorld::find(*world);
        ASSERT_TRUE(physics);
    }
    void TearDown() override { close(); }

    ff::GameObject& object(const std::string& name) {
        ff::GameObject* found = world->find(name);
        if (!found) throw std::runtime_error("the scene has no active object \"" + name + "\"");
        return *found;
    }
    ff::GameObject& spawn(const std::string& key, glm::vec3 at) {
        ff::GameObject& copy = ff::instantiate(*world, *assets->templateNow(key));
        copy.transform().setPosition(at);
        return copy;
    }
    static ff::GameObject& child(const ff::GameObject& parent, const std::string& name) {
        ff::GameObject* found = parent.findChild(name);
        if (!found) throw std::runtime_error(parent.name() + " has no child \"" + name + "\"");
        return *found;
    }
    // The world z range a box collider covers.
    static std::pair<float, float> zSpan(const ff::GameObject& holder) {
        const auto* box = holder.getComponent<ff::BoxCollider>();
        if (!box) throw std::runtime_error(holder.name() + " has no BoxCollider");
        const float middle = holder.transform().position().z + box->center.z;
        return {middle - box->size.z / 2, middle + box->size.z / 2};
    }
    // The first thing below a point: its height, or none when nothing is there.
    std::optional<float> groundBelow(glm::vec3 from) {
        const auto hit = physics->raycast(from, {0, -1, 0});
        if (!hit) return std::nullopt;
        return hit->point.y;
    }
    bool inBand(const ff::Camera& camera, const glm::vec3& point) const {
        const ff::ScreenPoint at = camera.worldToScreen(point, kBridgeScreen);
        return at.inFront && at.position.x >= 0 && at.position.x <= kBridgeScreen.x &&
               at.position.y >= kBridgeBandBottom && at.position.y <= kBridgeBandTop;
    }

    ff::PhysicsWorld* physics = nullptr;
};

const char* const kPanes[] = {"GlassPaneLeft", "GlassPaneRight"};

// A character stands on a pane with its feet at the pane's position: the intact glass's top is
// there; the shattered glass waits inactive beside it.
TEST_F(GlassBridgeScene, EachPaneHoldsACharacterAtItsOwnHeightWithItsShatteredGlassWaiting) {
    for (const char* key : kPanes) {
        SCOPED_TRACE(key);
        const glm::vec3 at{-kPaneX, kPaneY, rowZ(0)};
        ff::GameObject& pane = spawn(key, at);
        EXPECT_EQ(pane.name(), key);
        EXPECT_EQ(pane.tag(), "Untagged") << "the map tags the breaking pane of each row itself";

        ff::GameObject& boli = child(pane, "Boli");
        EXPECT_TRUE(boli.activeInHierarchy());
        const auto* glass = boli.getComponent<ff::MeshRenderer>();
        ASSERT_TRUE(glass) << "the hint changes the look of Boli's own renderer";
        EXPECT_TRUE(glass->transparent);
        const auto* box = boli.getComponent<ff::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->enabled());
        EXPECT_FALSE(box->isTrigger);
        EXPECT_NEAR(box->size.x, 2 * kPaneHalf, 0.01f);
        EXPECT_NEAR(box->size.z, 2 * kPaneHalf, 0.01f);

        ff::GameObject& suiboli = child(pane, "Suiboli");
        EXPECT_FALSE(suiboli.activeSelf());
        EXPECT_FALSE(suiboli.getComponentsInChildren<ff::Rigidbody>(true).empty());
        EXPECT_FALSE(suiboli.getComponentsInChildren<ff::ParticleEmitter>(true).empty());

        steps(1);
        for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {-1.5f, -1.5f}, {1.5f, 1.5f}}) {
            const std::optional<float> top = groundBelow(at + glm::vec3(dx, 2, dz));
            ASSERT_TRUE(top) << "nothing under the pane at " << dx << ", " << dz;
            EXPECT_NEAR(*top, kPaneY, 0.01f) << "the glass top at the pane's position";
        }
        world->destroyImmediate(pane);
    }
}

// The map copies one template per side; they differ in nothing but their name.
TEST_F(GlassBridgeScene, TheLeftAndRightPanesAreTheSamePane) {
    const auto file = [](const char* key) {
        const nlohmann::json catalog =
            nlohmann::json::parse(std::ifstream(std::string(FIVEFOLD_DATA_DIR) + "/catalog.json"));
        const std::string path = catalog["assets"][key]["file"];
        nlohmann::json pane = nlohmann::json::parse(std::ifstream(std::string(FIVEFOLD_DATA_DIR) + "/" + path));
        pane["template"].erase("name");
        return pane;
    };
    EXPECT_EQ(file("GlassPaneLeft"), file("GlassPaneRight"));
}

// What the game does to a breaking pane: Suiboli shown, then Boli hidden. The pieces fall
// apart into the drop with a burst of glitter, and nothing holds a character there any more.
TEST_F(GlassBridgeScene, AShatteredPaneFallsIntoTheDropInPieces) {
    world->setTimeScale(1.0f);
    const glm::vec3 at{kPaneX, kPaneY, rowZ(1)};
    ff::GameObject& pane = spawn("GlassPaneRight", at);
    steps(1);
    ff::GameObject& suiboli = child(pane, "Suiboli");
    suiboli.setActive(true);
    child(pane, "Boli").setActive(false);
    steps(2);
    std::vector<ff::ParticleEmitter*> glitter = suiboli.getComponentsInChildren<ff::ParticleEmitter>();
    ASSERT_FALSE(glitter.empty());
    for (const ff::ParticleEmitter* emitter : glitter)
        EXPECT_FALSE(emitter->particles().empty()) << emitter->gameObject().name() << " bursts as the glass breaks";

    const std::vector<ff::Rigidbody*> pieces = suiboli.getComponentsInChildren<ff::Rigidbody>();
    ASSERT_GE(pieces.size(), 4u);
    advance(1.0);
    float highest = std::numeric_limits<float>::lowest();
    float lowest = std::numeric_limits<float>::max();
    for (const ff::Rigidbody* piece : pieces) {
        EXPECT_FALSE(piece->isKinematic);
        const float y = piece->transform().position().y;
        EXPECT_LT(y, kPaneY - 2.0f) << piece->gameObject().name() << " hangs in the air";
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    EXPECT_GT(highest - lowest, 0.2f) << "the pieces fall apart, not as one plate";
    const std::optional<float> below = groundBelow(at + glm::vec3(0, 2, 0));
    ASSERT_TRUE(below);
    EXPECT_LT(*below, kPaneY - 1.0f) << "the pane's place holds nothing";
}

// Stretched to the bridge's length, the wall starts under the start platform before row 0 and
// ends under the finish past the last row, below the panes, for every number of rows.
TEST_F(GlassBridgeScene, TheWallStretchedForAnyNumberOfRowsRunsFromPlatformToFinish) {
    const auto [startFrom, startTo] = zSpan(object("Start Platform"));
    for (int rows = kFewestRows; rows <= kMostRows; ++rows) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        // The map copies the wall where its template stands and stretches it.
        ff::GameObject& wall = ff::instantiate(*world, *assets->templateNow("GlassWall"));
        wall.transform().setLocalScale({1, 1, wallScale(rows)});
        ff::GameObject& finish = spawn("GlassEnd", endPiece(rows));
        const auto [endFrom, endTo] = zSpan(child(finish, "Platform"));

        const Bounds drawn = drawnBounds(wall);
        EXPECT_LT(drawn.min.z, rowZ(0) - kPaneHalf) << "the wall starts before row 0";
        EXPECT_GT(drawn.min.z, startFrom);
        EXPECT_LT(drawn.min.z, startTo) << "its start lies under the start platform";
        EXPECT_GT(drawn.max.z, rowZ(rows - 1) + kPaneHalf) << "the wall ends past the last row";
        EXPECT_GT(drawn.max.z, endFrom);
        EXPECT_LT(drawn.max.z, endTo) << "its end lies under the finish";
        EXPECT_LT(drawn.max.y, kPaneY) << "below the panes, out of the view along them";
        EXPECT_LT(std::max(-drawn.min.x, drawn.max.x), kPaneX + kPaneHalf + 0.6f) << "along the bridge's edges";
        world->destroyImmediate(wall);
        world->destroyImmediate(finish);
    }
}

// The finish carries the win point and the square beside it where winners gather (x and z
// within -1.5 .. 2.5 of the win point, plus a body's width); nothing of it stands in that
// square or in the way of the last jump.
TEST_F(GlassBridgeScene, TheFinishCarriesTheWinPointAndTheWinnersAndBlocksNoJump) {
    for (int rows : {kFewestRows, kMostRows}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        ff::GameObject& finish = spawn("GlassEnd", endPiece(rows));
        steps(1);
        const glm::vec3 win = winPoint(rows);
        for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {-1.8f, -1.8f}, {2.8f, -1.8f}, {-1.8f, 2.8f}, {2.8f, 2.8f}}) {
            const std::optional<float> top = groundBelow(win + glm::vec3(dx, 3, dz));
            ASSERT_TRUE(top) << "no floor at " << dx << ", " << dz << " from the win point";
            EXPECT_NEAR(*top, 0.0f, 0.01f) << "the winners stand at the win point's height";
        }
        // From the last row's panes to the win point the way is open.
        const std::optional<float> gap = groundBelow({0, 3, rowZ(rows - 1) + kPaneHalf + 0.3f});
        ASSERT_TRUE(gap);
        EXPECT_LT(*gap, -20.0f) << "a drop between the last row and the finish";
        for (const ff::MeshRenderer* mesh : finish.getComponentsInChildren<ff::MeshRenderer>()) {
            const Bounds part = drawnBounds(*mesh);
            if (part.min.y >= 2.2f || part.max.y <= 0.05f) continue;  // overhead or in the floor
            const bool inSquare = part.max.x > win.x - 1.8f && part.min.x < win.x + 2.8f &&
                                  part.max.z > win.z - 1.8f && part.min.z < win.z + 2.8f;
            const bool onTheWay = part.max.x > -kPaneX - 0.3f && part.min.x < kPaneX + 0.3f &&
                                  part.min.z < win.z && part.max.z > rowZ(rows - 1);
            EXPECT_FALSE(inSquare || onTheWay) << mesh->gameObject().name() << " stands where characters go";
        }
        world->destroyImmediate(finish);
    }
}

// The runners the map copies wait on the start platform as limp-ready rag-dolls, their
// behaviour switched off until the dispatcher sends them.
TEST_F(GlassBridgeScene, TheRunnerIsAHatWearingRagDollWhoseCollidersWaitDisabled) {
    const auto controller = assets->loadNow<ff::AnimatorController>("CharacterAnimator");
    ff::GameObject& runner = spawn("GlassRunner", {4, 0, 3.3f});
    EXPECT_EQ(runner.name(), "GlassRunner");
    const ff::Animator* animator = runner.getComponent<ff::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->controller(), controller);
    EXPECT_TRUE(runner.getComponent<ff::Ragdoll>());
    std::vector<std::string> rootTypes;
    for (const ff::Component* component : runner.components()) rootTypes.push_back(component->typeName());
    EXPECT_EQ(rootTypes, (std::vector<std::string>{"Animator", "Ragdoll", "GlassBridgeAI"}));
    const auto* behaviour = runner.getComponent<fivefold::GlassBridge::GlassBridgeAI>();
    ASSERT_TRUE(behaviour);
    EXPECT_FALSE(behaviour->enabled()) << "it waits until the dispatcher sends it";

    const std::vector<ff::Rigidbody*> bodies = runner.getComponentsInChildren<ff::Rigidbody>(true);
    EXPECT_EQ(bodies.size(), 11u);
    for (const ff::Rigidbody* body : bodies) EXPECT_TRUE(body->isKinematic) << body->gameObject().name();
    const std::vector<ff::Collider*> colliders = runner.getComponentsInChildren<ff::Collider>(true);
    EXPECT_EQ(colliders.size(), 11u);
    for (const ff::Collider* collider : colliders)
        EXPECT_FALSE(collider->enabled()) << collider->gameObject().name() << " would shove while it runs";

    const std::vector<ff::GameObject*> anchors = world->findAllWithTag("AIHeadTop");
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_FALSE(anchors.front()->children().empty()) << "the cosmetics dress it with a random hat";
}

// The player and the runners' waiting spots stand on the start platform; below every place a
// pane can take lies only the drop, with solid ground 30 m down.
TEST_F(GlassBridgeScene, TheStartPlatformCarriesEveryoneAndEveryPaneHangsOverTheDrop) {
    ff::GameObject& player = object("Player");
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_NEAR(glm::distance(player.transform().position(), glm::vec3(0, 0, 3)), 0.0f, 0.3f);
    EXPECT_NEAR(player.transform().forward().z, 1.0f, 1e-4f) << "facing the bridge";
    ASSERT_TRUE(player.getComponent<ff::Animator>());
    ASSERT_TRUE(player.getComponent<ff::Ragdoll>());
    ff::GameObject* hat = world->findWithTag("PlayerHeadTop");
    ASSERT_TRUE(hat);
    const std::vector<ff::Collider*> colliders = player.getComponentsInChildren<ff::Collider>(true);
    EXPECT_EQ(colliders.size(), 11u);
    for (const ff::Collider* collider : colliders) EXPECT_FALSE(collider->enabled()) << collider->gameObject().name();

    for (const glm::vec3 spot : {player.transform().position(), glm::vec3(4, 0, 3.3f), glm::vec3(-4, 0, 3.3f)}) {
        const std::optional<float> floor = groundBelow(spot + glm::vec3(0, 3, 0));
        ASSERT_TRUE(floor) << spot.x;
        EXPECT_NEAR(*floor, 0.0f, 0.01f) << "the spot at x " << spot.x << " stands on the platform";
    }
    for (int row = 0; row < kMostRows; ++row)
        for (float x : {-kPaneX, kPaneX})
            for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {-1.5f, -1.5f}, {1.5f, 1.5f}}) {
                const std::optional<float> below = groundBelow({x + dx, kPaneY - 0.05f, rowZ(row) + dz});
                ASSERT_TRUE(below) << "row " << row << ": a fall that never lands";
                EXPECT_LT(*below, -29.0f) << "row " << row << ": something in the drop";
                EXPECT_GT(*below, -31.0f) << "row " << row;
            }
}

// The follow camera leads; the fall camera waits live under it, looking straight down from a
// fixed height, so that hiding the follow camera hands the view over.
TEST_F(GlassBridgeScene, TheFollowCameraLeadsAndTheFallCameraWaitsBelowItLookingDown) {
    ff::GameObject& lens = object("Main Camera");
    EXPECT_EQ(lens.tag(), "MainCamera");
    const ff::Camera* camera = ff::Camera::main(*world);
    ASSERT_TRUE(camera);
    EXPECT_EQ(&camera->gameObject(), &lens);
    EXPECT_TRUE(lens.getComponent<fivefold::ReloadSceneTool>());

    const auto* follow = object("CM vcam1").getComponent<ff::VirtualCamera>();
    const auto* fall = object("CM vcam2").getComponent<ff::VirtualCamera>();
    ASSERT_TRUE(follow);
    ASSERT_TRUE(fall);
    EXPECT_EQ(follow->follow.get(), &object("Player"));
    EXPECT_GT(follow->priority, fall->priority);
    const auto* lock = fall->gameObject().getComponent<fivefold::CustomLockCameraY>();
    ASSERT_TRUE(lock);
    EXPECT_FLOAT_EQ(lock->m_YPosition, 10.0f);
    EXPECT_NEAR(fall->gameObject().transform().forward().y, -1.0f, 1e-4f);

    // The player falls from row 1's left pane: the game moves the fall camera over that spot
    // and hides the follow camera.
    const glm::vec3 spot{-kPaneX, kPaneY, rowZ(1)};
    fall->gameObject().transform().setPosition({spot.x, 10, spot.z});
    object("CM vcam1").setActive(false);
    advance(1.0);
    EXPECT_NEAR(glm::distance(lens.transform().position(), glm::vec3(spot.x, 10, spot.z)), 0.0f, 0.01f);
    const glm::vec2 middle = kBridgeScreen / 2.0f;
    for (float depth : {0.0f, 15.0f, 29.0f}) {
        const ff::ScreenPoint at = camera->worldToScreen(spot - glm::vec3(0, depth, 0), kBridgeScreen);
        ASSERT_TRUE(at.inFront);
        EXPECT_LT(glm::distance(at.position, middle), 5.0f) << "the fall " << depth << " m down";
    }
}

// From the start, and then standing on either pane of a row, the view holds the player from
// head to feet and both panes of the next two rows, between the timer and the hint.
TEST_F(GlassBridgeScene, TheFollowViewShowsThePlayerAndTheNextTwoRows) {
    world->setTimeScale(1.0f);
    ff::GameObject& player = object("Player");
    const ff::Camera* camera = ff::Camera::main(*world);
    ASSERT_TRUE(camera);
    const auto* follow = object("CM vcam1").getComponent<ff::VirtualCamera>();
    struct Stand {
        const char* where;
        glm::vec3 at;
        int nextRow;
    };
    for (const Stand& stand : {Stand{"at the start", player.transform().position(), 0},
                               Stand{"on row 0's left pane", {-kPaneX, kPaneY, rowZ(0)}, 1},
                               Stand{"on row 0's right pane", {kPaneX, kPaneY, rowZ(0)}, 1}}) {
        SCOPED_TRACE(stand.where);
        player.transform().setPosition(stand.at);
        advance(3.0);  // the follow camera's damping settles
        EXPECT_NEAR(glm::distance(camera->transform().position(), follow->state().position), 0.0f, 1e-3f)
            << "the main camera takes the follow camera's pose";
        EXPECT_NEAR(camera->fieldOfView, follow->state().fieldOfView, 1e-3f);
        EXPECT_TRUE(inBand(*camera, stand.at)) << "the player's feet";
        EXPECT_TRUE(inBand(*camera, stand.at + glm::vec3(0, 1.9f, 0))) << "the player's head";
        for (int row = stand.nextRow; row < stand.nextRow + 2; ++row)
            for (float x : {-kPaneX, kPaneX}) {
                const glm::vec3 centre{x, kPaneY, rowZ(row)};
                EXPECT_TRUE(inBand(*camera, centre)) << "row " << row << " at x " << x;
                if (stand.nextRow != 0) continue;
                // From the start the whole of both rows is in view, edges included.
                for (float dx : {-kPaneHalf, kPaneHalf})
                    for (float dz : {-kPaneHalf, kPaneHalf})
                        EXPECT_TRUE(inBand(*camera, centre + glm::vec3(dx, 0, dz)))
                            << "row " << row << " at x " << x << ": corner " << dx << ", " << dz;
            }
    }
}

}  // namespace
