// The tug-of-war scene as its round relies on it: two tagged teams of four characters under the
// one object the pull moves, each in the character controller's "Pull" with rag-doll bodies whose
// colliders wait disabled; a disabled rope that runs through every character's hands; a layout
// where the moves of a lost or won pull take a team to its platform's edge; a camera that keeps
// both teams and the gap between the bar and the hint over the whole pull; and a losing team
// that, once the game hands it to physics, falls into the drop in one piece and comes to rest.
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/rope/rope.h"
#include "engine/visual/camera.h"
#include "game/presentation/reload_scene_tool.h"
#include "tests/support/shell_world.h"

namespace {

// The phone the view is laid out for, and the band between the bar's labels at the top (the
// lowest UI of the top, 215 pixels down) and the hint at the bottom (130 pixels up).
const glm::vec2 kTugScreen{540.0f, 960.0f};
constexpr float kTugBandBottom = 135.0f;
constexpr float kTugBandTop = 960.0f - 215.0f;
// How far the pull carries the teams: about 4.5 m to a loss, 5 to 7 m to a win.
constexpr float kTugTravel = 6.0f;

bool isBelow(const ff::GameObject& object, const ff::GameObject& ancestor) {
    for (const ff::GameObject* up = object.parent(); up; up = up->parent())
        if (up == &ancestor) return true;
    return false;
}

struct TugTeam {
    const char* tag;
    float facing;  // the world z its characters face
};
const TugTeam kTugTeams[] = {{"PlayerTeam", 1.0f}, {"EnemyTeam", -1.0f}};

class TugScene : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().shippedData().physics());
        enter("TugOfWar");
        steps(1);  // the animators' first step shows the start of their state
        camera = ff::Camera::main(*world);
        ASSERT_TRUE(camera);
    }
    void TearDown() override { close(); }

    ff::GameObject& team(const char* tag) {
        ff::GameObject* found = world->findWithTag(tag);
        if (!found) throw std::runtime_error(std::string("no object is tagged ") + tag);
        return *found;
    }
    // A team's characters, front first: the objects below it that carry an Animator.
    std::vector<ff::GameObject*> characters(const char* tag) {
        std::vector<ff::GameObject*> found;
        for (ff::Animator* animator : team(tag).getComponentsInChildren<ff::Animator>(true))
            found.push_back(&animator->gameObject());
        return found;
    }
    static glm::vec3 hand(ff::GameObject& character, const char* arm, const char* forearm) {
        ff::GameObject* bone = &character;
        for (const char* name : {"Hips", "Chest", arm, forearm}) bone = bone ? bone->findChild(name) : nullptr;
        if (!bone) throw std::runtime_error(character.name() + " has no " + forearm);
        return bone->transform().position() + bone->transform().rotation() * glm::vec3(0, -0.31f, 0);
    }
    // The z of the edge a platform turns toward the gap.
    float edgeTowardTheGap(const char* platform, float side) {
        ff::GameObject& top = object(platform);
        const auto* box = top.getComponent<ff::BoxCollider>();
        if (!box) throw std::runtime_error(std::string(platform) + " has no BoxCollider");
        return top.transform().position().z + box->center.z - side * box->size.z / 2;
    }
    bool inBand(const glm::vec3& point) const {
        const ff::ScreenPoint at = camera->worldToScreen(point, kTugScreen);
        return at.inFront && at.position.x >= 0 && at.position.x <= kTugScreen.x && at.position.y >= kTugBandBottom &&
               at.position.y <= kTugBandTop;
    }
    ff::Rope& rope() {
        std::vector<ff::Rope*> ropes = object("Tug Assembly").getComponentsInChildren<ff::Rope>(true);
        if (ropes.size() != 1) throw std::runtime_error("expected one rope under the assembly");
        return *ropes.front();
    }

    ff::Camera* camera = nullptr;
};

TEST_F(TugScene, EachTeamIsFourPullingRagDollsWithTheirCollidersWaitingDisabled) {
    const auto controller = assets->loadNow<ff::AnimatorController>("CharacterAnimator");
    ff::GameObject& assembly = object("Tug Assembly");
    for (const TugTeam& side : kTugTeams) {
        SCOPED_TRACE(side.tag);
        EXPECT_EQ(world->findAllWithTag(side.tag).size(), 1u);
        EXPECT_EQ(team(side.tag).parent(), &assembly) << "the pull moves both teams";
        const std::vector<ff::GameObject*> members = characters(side.tag);
        ASSERT_EQ(members.size(), 4u);
        for (ff::GameObject* member : members) {
            SCOPED_TRACE(member->name());
            const ff::Animator* animator = member->getComponent<ff::Animator>();
            EXPECT_EQ(animator->controller(), controller);
            EXPECT_EQ(animator->currentState(), "Pull");
            EXPECT_NEAR(member->transform().forward().z, side.facing, 1e-4f);
            EXPECT_EQ(member->getComponentsInChildren<ff::Rigidbody>(true).size(), 11u) << "a body per bone";
            for (const ff::Rigidbody* body : member->getComponentsInChildren<ff::Rigidbody>(true))
                EXPECT_TRUE(body->isKinematic) << "the animation moves the bones until the end";
        }
        const std::vector<ff::Collider*> colliders = team(side.tag).getComponentsInChildren<ff::Collider>(true);
        EXPECT_EQ(colliders.size(), 44u);
        for (const ff::Collider* collider : colliders)
            EXPECT_FALSE(collider->enabled()) << collider->gameObject().name() << " would shove while pulling";
    }
    // The player's own character heads its team and wears the hat in use; the others get the
    // cosmetics' random hats.
    EXPECT_EQ(characters("PlayerTeam").front(), &object("Player"));
    ff::GameObject* playerHat = world->findWithTag("PlayerHeadTop");
    ASSERT_TRUE(playerHat);
    EXPECT_TRUE(isBelow(*playerHat, object("Player")));
    EXPECT_EQ(world->findAllWithTag("AIHeadTop").size(), 7u);
}

// The assembly's local forward is the way the enemy wins ground; its players stand in a file
// about a metre apart on the line between the teams.
TEST_F(TugScene, TheTeamsFaceEachOtherInFilesAlongTheAssemblysForward) {
    EXPECT_NEAR(object("Tug Assembly").transform().forward().z, 1.0f, 1e-4f);
    for (const TugTeam& side : kTugTeams) {
        const std::vector<ff::GameObject*> members = characters(side.tag);
        for (std::size_t i = 1; i < members.size(); ++i) {
            const glm::vec3 step = members[i]->transform().position() - members[i - 1]->transform().position();
            EXPECT_NEAR(step.z, -side.facing, 0.15f) << side.tag << ": " << members[i]->name() << " behind the one before";
            EXPECT_NEAR(step.x, 0.0f, 0.01f) << side.tag;
        }
    }
    EXPECT_LT(characters("PlayerTeam").front()->transform().position().z,
              characters("EnemyTeam").front()->transform().position().z);
}

TEST_F(TugScene, TheRopeWaitsDisabledAndRunsThroughEveryHandAtHandHeight) {
    ff::Rope& r = rope();
    EXPECT_FALSE(r.enabled()) << "the game enables it when the pull ends";
    ASSERT_TRUE(r.startAnchor);
    ASSERT_TRUE(r.endAnchor);
    ff::GameObject& assembly = object("Tug Assembly");
    EXPECT_TRUE(isBelow(*r.startAnchor, assembly) && isBelow(*r.endAnchor, assembly)) << "it moves with the teams";
    const glm::vec3 a = r.startAnchor->transform().position();
    const glm::vec3 b = r.endAnchor->transform().position();
    for (const TugTeam& side : kTugTeams)
        for (ff::GameObject* member : characters(side.tag))
            for (const auto& [arm, forearm] : {std::pair{"ArmL", "ForearmL"}, std::pair{"ArmR", "ForearmR"}}) {
                const glm::vec3 h = hand(*member, arm, forearm);
                const float t = glm::clamp(glm::dot(h - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
                EXPECT_LT(glm::distance(h, glm::mix(a, b, t)), 0.08f) << member->name() << " " << forearm;
                EXPECT_GT(t, 0.0f);
                EXPECT_LT(t, 1.0f) << "the rope reaches past the last hands";
                EXPECT_NEAR(h.y, 1.0f, 0.08f) << member->name() << ": hand height";
            }
}

// A lost pull carries the player's team about 4.5 m forward and a won one the enemy's 5.5 m
// back: the front characters stand that far from their edges, with the rope's middle over the
// middle of the gap.
TEST_F(TugScene, TheFrontCharactersStandAsFarFromTheirEdgesAsAPullCarriesThem) {
    const float playerEdge = edgeTowardTheGap("Platform Player", -1.0f);
    const float enemyEdge = edgeTowardTheGap("Platform Enemy", 1.0f);
    ASSERT_LT(playerEdge, enemyEdge) << "a gap between the platforms";
    EXPECT_NEAR(playerEdge - characters("PlayerTeam").front()->transform().position().z, 4.5f, 0.25f);
    EXPECT_NEAR(characters("EnemyTeam").front()->transform().position().z - enemyEdge, 5.5f, 0.25f);
    const ff::Rope& r = rope();
    const float middle = (r.startAnchor->transform().position().z + r.endAnchor->transform().position().z) / 2;
    EXPECT_NEAR(middle, (playerEdge + enemyEdge) / 2, 0.05f);
    // The whole travel of each team stays on its own platform, behind the front.
    for (const auto& [platform, tag, shift] : {std::tuple{"Platform Player", "PlayerTeam", -kTugTravel - 1},
                                               std::tuple{"Platform Enemy", "EnemyTeam", kTugTravel}}) {
        const auto* box = object(platform).getComponent<ff::BoxCollider>();
        const float far = object(platform).transform().position().z + (shift < 0 ? -1 : 1) * box->size.z / 2;
        const glm::vec3 rear = characters(tag).back()->transform().position();
        EXPECT_LT(std::abs(rear.z + shift), std::abs(far)) << tag << ": the rear stays on the platform";
    }
}

// Below the gap a ground catches what falls; the platforms are solid.
TEST_F(TugScene, TheDropBelowTheGapEndsOnSolidGroundAndThePlatformsAreSolid) {
    ff::PhysicsWorld* physics = ff::PhysicsWorld::find(*world);
    ASSERT_TRUE(physics);
    const float gapMiddle = (edgeTowardTheGap("Platform Player", -1.0f) + edgeTowardTheGap("Platform Enemy", 1.0f)) / 2;
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        const auto down = physics->raycast({x, 5, gapMiddle}, {0, -1, 0});
        ASSERT_TRUE(down) << "nothing below the gap at x " << x;
        EXPECT_LT(down->point.y, -4.0f) << down->object->name() << ": a drop, not a step";
    }
    for (const TugTeam& side : kTugTeams) {
        const glm::vec3 front = characters(side.tag).front()->transform().position();
        const auto down = physics->raycast(front + glm::vec3(0, 3, 0), {0, -1, 0});
        ASSERT_TRUE(down) << side.tag;
        EXPECT_NEAR(down->point.y, 0.0f, 0.01f) << side.tag << " stands on " << down->object->name();
    }
}

// From the start to either end, the camera sees every character's head and feet, the rope's
// ends and the gap between the bar at the top and the hint at the bottom.
TEST_F(TugScene, TheCameraKeepsBothTeamsAndTheGapInViewOverTheWholePull) {
    ff::GameObject& lens = object("Main Camera");
    EXPECT_EQ(lens.tag(), "MainCamera");
    EXPECT_TRUE(camera->isMain);
    EXPECT_TRUE(lens.getComponent<fivefold::ReloadSceneTool>());
    ff::GameObject& assembly = object("Tug Assembly");
    const float gapMiddle = (edgeTowardTheGap("Platform Player", -1.0f) + edgeTowardTheGap("Platform Enemy", 1.0f)) / 2;
    for (float shift : {-kTugTravel, 0.0f, kTugTravel}) {
        SCOPED_TRACE("the assembly moved by " + std::to_string(shift));
        assembly.transform().setPosition({0, 0, shift});
        for (const TugTeam& side : kTugTeams)
            for (ff::GameObject* member : characters(side.tag)) {
                const glm::vec3 feet = member->transform().position();
                EXPECT_TRUE(inBand(feet)) << member->name() << "'s feet";
                EXPECT_TRUE(inBand(feet + glm::vec3(0, 1.7f, 0))) << member->name() << "'s head";
            }
        const ff::Rope& r = rope();
        EXPECT_TRUE(inBand(r.startAnchor->transform().position()));
        EXPECT_TRUE(inBand(r.endAnchor->transform().position()));
        EXPECT_TRUE(inBand({0, 0, gapMiddle}));
    }
}

// What the game does to the losers when the pull ends, the player's team pushed toward the gap:
// the bodies must collapse, the front one over the edge into the drop, held together by their
// joints, and come to rest.
TEST_F(TugScene, ALosingTeamHandedToPhysicsFallsIntoTheDropInOnePieceAndComesToRest) {
    world->setTimeScale(1.0f);
    object("Tug Assembly").transform().setPosition({0, 0, 4.5f});  // a lost pull's travel
    rope().setEnabled(true);
    ff::GameObject& losers = team("PlayerTeam");
    for (ff::Animator* animator : losers.getComponentsInChildren<ff::Animator>(true)) animator->setEnabled(false);
    for (ff::Collider* collider : losers.getComponentsInChildren<ff::Collider>(true)) collider->setEnabled(true);
    float impulse = 3.0f;
    bool push = true;
    for (ff::Rigidbody* body : losers.getComponentsInChildren<ff::Rigidbody>(true)) {
        body->isKinematic = false;
        body->useGravity = true;
        if ((push = !push)) body->addImpulse({0, 0, impulse++});
    }
    // The distance of each bone to its parent bone, which the joints must hold.
    const auto links = [&] {
        std::vector<float> lengths;
        for (ff::Rigidbody* body : losers.getComponentsInChildren<ff::Rigidbody>(true))
            if (ff::GameObject* parent = body->gameObject().parent(); parent && parent->getComponent<ff::Rigidbody>())
                lengths.push_back(glm::distance(body->transform().position(), parent->transform().position()));
        return lengths;
    };
    const std::vector<float> before = links();
    advance(5.0);
    const std::vector<float> after = links();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 0.1f) << "joint " << i;
    for (ff::Rigidbody* body : losers.getComponentsInChildren<ff::Rigidbody>(true)) {
        const glm::vec3 at = body->transform().position();
        EXPECT_GT(at.y, -8.5f) << body->gameObject().name() << " fell through the ground";
        EXPECT_LT(at.y, 0.6f) << body->gameObject().name() << " still stands";
        EXPECT_LT(glm::length(body->velocity()), 0.5f) << body->gameObject().name() << " still moving";
    }
    EXPECT_LT(characters("PlayerTeam").front()->findChild("Hips")->transform().position().y, -4.0f)
        << "the front character, at the edge, went over it";
    for (ff::GameObject* winner : characters("EnemyTeam"))
        EXPECT_GT(winner->transform().position().z, 1.5f) << "the winners keep their ground";
}

}  // namespace
