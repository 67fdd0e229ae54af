// The card-flip scene as its round relies on it: the player and the guard face each other over
// the two cards on the rug; the opening cut-scene glides in from a wide view of the yard and
// settles on the duel with the guard's card under the aim in the middle of the screen; the win
// turns the guard's card over, the loss blows the player's card out of the yard; and every
// cut-scene names only objects and states the scene has, taking them over where they stand.
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/timeline/timeline.h"
#include "engine/visual/camera.h"
#include "tests/support/cut_scenes.h"
#include "tests/support/shell_world.h"

namespace card_flip_scene {

// The phone the duel is laid out for, and the aim area in the middle of its screen (the view's
// 290-unit square of a 1080-unit-wide layout).
const glm::vec2 kScreen{540.0f, 960.0f};
constexpr float kAimHalfSize = 145.0f / 2.0f;
// The top of the gauge panel below the aim, in screen points up from the bottom edge; the
// duel's characters stand above it.
constexpr float kGaugeTop = 960.0f - 622.0f;

struct CutScene {
    const char* object;
    const char* key;
};
const CutScene kCutScenes[] = {
    {"BeginningTimeLine", "SmashFangBaoBeginning"},
    {"WinTimeLine", "SmashFangBaoWin"},
    {"LoseTimeLine", "SmashFangBaoLose"},
};

class CardFlipScene : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().shippedData());
        enter("SmashFangBao");
        camera = ff::Camera::main(*world);
        ASSERT_TRUE(camera);
    }
    void TearDown() override { close(); }

    ff::ScreenPoint screenOf(const glm::vec3& point) const { return camera->worldToScreen(point, kScreen); }
    bool inView(const glm::vec3& point) const {
        const ff::ScreenPoint at = screenOf(point);
        return at.inFront && at.position.x >= 0 && at.position.y >= 0 && at.position.x <= kScreen.x &&
               at.position.y <= kScreen.y;
    }
    ff::TimelinePlayer& cutScene(const char* name) { return *object(name).getComponent<ff::TimelinePlayer>(); }
    // Plays a cut-scene from its start to its end on scaled time.
    void playThrough(const char* name) {
        ff::TimelinePlayer& player = cutScene(name);
        player.play();
        advance(player.loaded()->duration + 0.1);
        ASSERT_FALSE(player.isPlaying());
    }
    bool onTheRug(const glm::vec3& p) {
        const glm::vec3 rug = object("Card Mat").transform().position();
        return std::abs(p.x - rug.x) < 1.5f && std::abs(p.z - rug.z) < 1.3f;
    }

    ff::Camera* camera = nullptr;
};

TEST_F(CardFlipScene, ThePlayerAndTheGuardFaceEachOtherOverTheCardsOnTheRug) {
    const ff::Transform& player = object("Player").transform();
    const ff::Transform& guard = object("Police").transform();
    const glm::vec3 across = glm::normalize(guard.position() - player.position());
    EXPECT_GT(glm::dot(player.forward(), across), std::cos(glm::radians(5.0f)));
    EXPECT_GT(glm::dot(guard.forward(), -across), std::cos(glm::radians(5.0f)));
    for (const char* card : {"Player Card", "Police Card"}) {
        const glm::vec3 at = object(card).transform().position();
        EXPECT_TRUE(onTheRug(at)) << card;
        EXPECT_GT(glm::dot(at - player.position(), across), 0.5f) << card << " lies in front of the player";
        EXPECT_GT(glm::dot(guard.position() - at, across), 0.5f) << card << " lies in front of the guard";
    }
    EXPECT_TRUE(object("Player").getComponent<ff::Animator>());
    EXPECT_TRUE(object("Police").getComponent<ff::Animator>());
}

TEST_F(CardFlipScene, EachCutSceneWaitsOnItsObjectAndNamesOnlyObjectsAndStatesTheSceneHas) {
    const auto controller = assets->loadNow<ff::AnimatorController>("CharacterAnimator");
    ASSERT_TRUE(controller->state("Victory")) << "the win ends on the player's victory";
    for (const CutScene& cut : kCutScenes) {
        SCOPED_TRACE(cut.object);
        const ff::TimelinePlayer& player = cutScene(cut.object);
        EXPECT_EQ(player.timeline.key(), cut.key);
        EXPECT_FALSE(player.isPlaying()) << "the round plays it";
        const auto timeline = player.loaded();
        ASSERT_TRUE(timeline);
        EXPECT_EQ(timeline->clock, ff::TimelineClock::Scaled);
        EXPECT_FALSE(timeline->loop);
        EXPECT_LE(timeline->duration, 5.0) << "over before the round's five-second wait";
        fftest::expectNamesOnlyWhatTheSceneHas(*world, *timeline, *controller);
    }
}

// A transform track takes its object over from its first frame: the beginning from the scene's
// pose, the win and the loss from where the beginning left each object.
TEST_F(CardFlipScene, TheCutScenesTakeTheirObjectsOverFromWhereTheyStand) {
    playThrough("BeginningTimeLine");
    for (const CutScene& cut : kCutScenes) {
        SCOPED_TRACE(cut.object);
        // The beginning's camera opens wide, checked below.
        const bool beginning = std::string(cut.object) == "BeginningTimeLine";
        fftest::expectStartsWhereItsObjectsStand(*world, *cutScene(cut.object).loaded(), [&](const std::string& target) {
            return beginning && target == "Main Camera";
        });
    }
}

TEST_F(CardFlipScene, TheBeginningGlidesInFromTheYardToTheGuardsCardUnderTheAim) {
    const ff::Transform& lens = object("Main Camera").transform();
    const glm::vec3 wide = lens.position();
    EXPECT_TRUE(inView(object("Police").transform().position() + glm::vec3(0, 1.7f, 0)));
    EXPECT_TRUE(inView(object("Player").transform().position() + glm::vec3(0, 1.7f, 0)));
    playThrough("BeginningTimeLine");
    const glm::vec3 card = object("Police Card").transform().position();
    EXPECT_GT(glm::distance(wide, card), glm::distance(lens.position(), card) + 2.0f) << "it comes closer";
    const ff::ScreenPoint aim = screenOf(card);
    ASSERT_TRUE(aim.inFront);
    EXPECT_LT(std::abs(aim.position.x - kScreen.x / 2), kAimHalfSize);
    EXPECT_LT(std::abs(aim.position.y - kScreen.y / 2), kAimHalfSize);
    for (const char* who : {"Player", "Police"}) {
        const glm::vec3 head = object(who).transform().position() + glm::vec3(0, 1.7f, 0);
        EXPECT_TRUE(inView(head)) << who;
        EXPECT_GT(screenOf(head).position.y, kGaugeTop) << who << " stands above the gauge";
    }
}

TEST_F(CardFlipScene, TheWinTurnsTheGuardsCardOverOnTheRug) {
    playThrough("BeginningTimeLine");
    playThrough("WinTimeLine");
    const ff::Transform& card = object("Police Card").transform();
    EXPECT_LT(card.up().y, -0.99f) << "face down";
    EXPECT_TRUE(onTheRug(card.position()));
    EXPECT_LT(card.position().y, 0.1f) << "lying on the rug";
    EXPECT_TRUE(onTheRug(object("Player Card").transform().position()));
}

TEST_F(CardFlipScene, TheLossBlowsThePlayersCardOutOfTheYardAndLeavesTheGuardsCard) {
    playThrough("BeginningTimeLine");
    const glm::vec3 guardsCard = object("Police Card").transform().position();
    playThrough("LoseTimeLine");
    EXPECT_FALSE(inView(object("Player Card").transform().position()));
    const ff::Transform& card = object("Police Card").transform();
    EXPECT_LT(glm::distance(card.position(), guardsCard), 1e-3f);
    EXPECT_GT(card.up().y, 0.99f) << "still face up";
}

}  // namespace card_flip_scene
