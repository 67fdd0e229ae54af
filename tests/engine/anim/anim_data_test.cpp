// The shipped controllers: the states the game plays, on the bone names the character and warden
// templates are built with, and the motion they promise (a run with arms against legs, the
// warden's half turns).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/anim_assets.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "tests/engine/anim/anim_support.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"

namespace {

// Parents stand before their children, and Figure depends on that order: it looks up each bone's
// parent among those already made. The comparison with a controller's bones goes through sets,
// where order doesn't matter.
const std::vector<std::string> kCharacterBones = {"Hips",
                                                  "Hips/Chest",
                                                  "Hips/Chest/Head",
                                                  "Hips/Chest/ArmL",
                                                  "Hips/Chest/ArmL/ForearmL",
                                                  "Hips/Chest/ArmR",
                                                  "Hips/Chest/ArmR/ForearmR",
                                                  "Hips/LegL",
                                                  "Hips/LegL/ShinL",
                                                  "Hips/LegR",
                                                  "Hips/LegR/ShinR"};
// The warden's arms and legs are single pieces, without the forearms and shins of the character.
// Here too parents come first.
const std::vector<std::string> kWardenBones = {
    "Hips",      "Hips/Chest", "Hips/Chest/Head", "Hips/Chest/ArmL", "Hips/Chest/ArmR",
    "Hips/LegL", "Hips/LegR"};

// Parses a controller straight from the shipped data folder, without catalogue or store. The
// shorter path in `shown` is the name given to the reader and the parser for their errors. A file
// that can't be read or parsed throws and so fails the calling test.
std::shared_ptr<const ff::AnimatorController> shipped(const std::string& name) {
    const std::string shown = "data/animation/" + name;
    const std::string text =
        ff::readTextFile(std::string(FIVEFOLD_DATA_DIR) + "/animation/" + name, shown);
    ff::FieldContext ctx(shown);
    return ff::parseAnimatorController(ff::parseJson(text, shown), ctx);
}

// As a set, so that comparing it with a bone list fails on a missing bone as well as on an extra
// one, whatever their order.
std::set<std::string> bonesOf(const ff::AnimatorController& controller) {
    std::set<std::string> paths;
    for (const ff::AnimBone& bone : controller.bones) paths.insert(bone.path);
    return paths;
}

// A figure with the given bones below a root, and an animator on the root.
class Figure {
public:
    // Builds the bones first and sets the controller last, so the hierarchy is complete when the
    // animator receives it. The objects belong to the world, which must outlive the figure.
    Figure(ff::World& world, const std::vector<std::string>& bones,
           std::shared_ptr<const ff::AnimatorController> controller)
        : root_(world.createObject("Figure")) {
        for (const std::string& path : bones) {
            // Splits a path at its last slash: "Hips/Chest/ArmL" gives the parent "Hips/Chest" and
            // the name "ArmL". For "Hips" there is no slash, the parent is the root, and npos + 1
            // wraps to 0, so the substr below takes the whole name.
            const auto slash = path.rfind('/');
            ff::GameObject* parent =
                slash == std::string::npos ? &root_ : bone(path.substr(0, slash));
            world.createObject(path.substr(slash + 1), parent);
        }
        animator_ = &root_.addComponent<ff::Animator>();
        animator_->setController(std::move(controller));
    }
    // Walks down from the root one name at a time and returns null as soon as a part isn't found.
    // For "Hips/LegL" (9 characters) the first part ends at 4 and the next begins at 5; no slash
    // follows, so min cuts at 9, and from becomes 10, which ends the loop.
    ff::GameObject* bone(const std::string& path) const {
        ff::GameObject* at = &root_;
        std::size_t from = 0;
        while (at && from <= path.size()) {
            const std::size_t to = std::min(path.find('/', from), path.size());
            at = at->findChild(path.substr(from, to - from));
            from = to + 1;
        }
        return at;
    }
    ff::Animator& animator() const { return *animator_; }

private:
    ff::GameObject& root_;
    ff::Animator* animator_ = nullptr;
};

// States are looked up by name, so further ones would pass, but the bones must match the list
// exactly.
TEST(AnimShippedData, TheCharacterHasTheGamesStatesOnTheDocumentedBones) {
    const auto controller = shipped("character.json");
    const struct {
        const char* name;
        bool loop;
    } expected[] = {
        {"Standing Idle", true}, {"Idle", true},    {"Run", true},    {"Finish Line", false},
        {"Shot Down", false},    {"Victory", true}, {"Jump", false},  {"Shooting", false},
        {"Stop1", false},        {"Stop2", false},  {"Stop3", false}, {"Stop4", false},
        {"Stop5", false},        {"Stop6", false},
    };
    for (const auto& e : expected) {
        const ff::AnimState* state = controller->state(e.name);
        // Asserted because the state is dereferenced right after.
        ASSERT_NE(state, nullptr) << e.name;
        EXPECT_EQ(state->loop, e.loop) << e.name;
        if (std::string(e.name).starts_with("Stop")) {
            EXPECT_LE(state->length, 1.0) << e.name;
        }
    }
    // An animator given no start state begins in its controller's first one, so the order in the
    // file matters here.
    EXPECT_EQ(controller->states.front().name, "Standing Idle");
    EXPECT_EQ(bonesOf(*controller),
              std::set<std::string>(kCharacterBones.begin(), kCharacterBones.end()));
}

TEST(AnimShippedData, TheWardenHasItsStatesOnTheDocumentedBones) {
    const auto controller = shipped("warden.json");
    // Compares the whole list in order: a state added, dropped or moved fails, and Idle has to
    // stay first.
    EXPECT_EQ(controller->stateNames(),
              (std::vector<std::string>{"Idle", "EnemyTurnForward", "EnemyTurnBack"}));
    EXPECT_TRUE(controller->state("Idle")->loop);
    EXPECT_FALSE(controller->state("EnemyTurnForward")->loop);
    EXPECT_FALSE(controller->state("EnemyTurnBack")->loop);
    EXPECT_EQ(bonesOf(*controller),
              std::set<std::string>(kWardenBones.begin(), kWardenBones.end()));
}

// Multiplies the x parts of two rotations at the same moment and sums over the cycle. Limbs
// swinging opposite ways have opposite signs: 0.3 against -0.4 adds -0.12, while swinging together
// adds a positive amount. A negative sum means they are opposed over the cycle as a whole, even if
// single samples are not.
TEST(AnimShippedData, TheRunSwingsEachArmAgainstItsLegAndBounces) {
    const auto controller = shipped("character.json");
    const ff::AnimState& run = *controller->state("Run");
    // Finds the bone's track in Run by its path and samples it. A bone without a track fails the
    // test and counts as 0, so the loop can go on.
    const auto swing = [&](const std::string& path, double t) {
        for (const ff::BoneTrack& track : run.tracks)
            if (controller->bones[track.bone].path == path)
                return ff::sampleKeys(track.rotation, t, run).x;
        ADD_FAILURE() << "Run does not rotate " << path;
        return 0.0f;
    };
    // low and high start on the wrong sides so that the first sample replaces both. If Hips had no
    // position keys they would stay at 10 and -10, and the difference of -20 would fail the bounce
    // check.
    float armLegL = 0, armLegR = 0, legs = 0, low = 10, high = -10;
    for (int i = 0; i < 48; ++i) {
        // 48 even samples from 0 up to but not including the length, since the end of a looping
        // state is its start again.
        const double t = run.length * i / 48.0;
        armLegL += swing("Hips/Chest/ArmL", t) * swing("Hips/LegL", t);
        armLegR += swing("Hips/Chest/ArmR", t) * swing("Hips/LegR", t);
        legs += swing("Hips/LegL", t) * swing("Hips/LegR", t);
        for (const ff::BoneTrack& track : run.tracks)
            if (controller->bones[track.bone].path == "Hips" && !track.position.empty()) {
                const float y = ff::sampleKeys(track.position, t, run).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
    }
    EXPECT_LT(armLegL, 0.0f) << "the left arm swings with the left leg";
    EXPECT_LT(armLegR, 0.0f) << "the right arm swings with the right leg";
    EXPECT_LT(legs, 0.0f) << "the legs swing together";
    EXPECT_GT(high - low, 0.04f) << "no bounce";
}

TEST(AnimShippedData, TheWardenTurnsHalfRoundAboutYAndBack) {
    fftest::quietLog();
    ff::World world{{}, fftest::typesOf(ff::registerAnimation)};
    const Figure warden(world, kWardenBones, shipped("warden.json"));
    ff::Animator& animator = warden.animator();
    const ff::GameObject& hips = *warden.bone("Hips");
    const ff::GameObject& head = *warden.bone("Hips/Chest/Head");
    // The first turn ends facing the way the second begins, so played in order they join without a
    // jump.
    const struct {
        const char* state;
        glm::vec3 from, to;  // the way the warden faces at the start and at the end
    } turns[] = {
        // The doll stands facing away from the runners (+z): Idle faces away, the turns face
        // them (-z) and away again.
        {"EnemyTurnForward", {0, 0, 1}, {0, 0, -1}},
        {"EnemyTurnBack", {0, 0, -1}, {0, 0, 1}},
    };
    for (const auto& turn : turns) {
        animator.play(turn.state);
        // One step puts the turn's opening pose on the bones; without it they would still show the
        // previous state.
        world.step();
        EXPECT_LT(glm::distance(hips.transform().forward(), turn.from), 1e-3f) << turn.state;
        // At 60 steps a second these 70 make about 1.17 s. The turn must be over by then and, as
        // it doesn't loop, hold its last pose.
        for (int i = 0; i < 70; ++i) world.step();
        EXPECT_LT(glm::distance(hips.transform().forward(), turn.to), 1e-3f) << turn.state;
        // The head inherits the turn of the hips through the chest, so this also fails if head or
        // chest is left twisted against the body.
        EXPECT_LT(glm::distance(head.transform().forward(), turn.to), 1e-3f) << turn.state;
        EXPECT_LT(std::abs(hips.transform().up().y - 1.0f), 1e-4f) << "turns about y only";
    }
    // Idle must face the way EnemyTurnBack ended, or the warden would snap round on returning to
    // it.
    animator.play("Idle");
    world.step();
    EXPECT_LT(glm::distance(hips.transform().forward(), glm::vec3(0, 0, 1)), 1e-3f);
}

TEST(AnimShippedData, EveryStatePlaysOnItsFigureWithoutWarningsOrBrokenValues) {
    const struct {
        const char* file;
        const std::vector<std::string>* bones;
    } figures[] = {{"character.json", &kCharacterBones}, {"warden.json", &kWardenBones}};
    fftest::quietLog();
    for (const auto& f : figures) {
        ff::World world{{}, fftest::typesOf(ff::registerAnimation)};
        // Marked before the file is parsed, so the check below covers both reading the controller
        // and fitting it to the bones.
        const std::uint64_t mark = ff::log::since(0).next;
        const auto controller = shipped(f.file);
        const Figure figure(world, *f.bones, controller);
        EXPECT_TRUE(ff::log::since(mark).lines.empty()) << f.file;
        for (const ff::AnimState& state : controller->states) {
            // Fading instead of switching makes each state blend with what was playing before it,
            // so mixed poses are checked as well.
            figure.animator().crossFade(state.name, 0.2f);
            // One and a half lengths at 60 steps a second: a state of 1 s gets 90 steps, the last
            // 30 beyond its end, where a looping state starts over and another holds its last
            // pose.
            const int frames = static_cast<int>(std::ceil(state.length * 60.0 * 1.5));
            for (int i = 0; i < frames; ++i) {
                world.step();
                for (const std::string& path : *f.bones) {
                    const ff::Transform& t = figure.bone(path)->transform();
                    // The dot product of a value with itself turns NaN or infinite if one of its
                    // components is, so a single test covers them all. The assert stops at the
                    // first bad bone instead of repeating the failure on each later frame.
                    ASSERT_TRUE(std::isfinite(glm::dot(t.localPosition(), t.localPosition())) &&
                                std::isfinite(glm::dot(t.localRotation(), t.localRotation())))
                        << f.file << " " << state.name << " " << path;
                }
            }
        }
    }
}

}  // namespace
