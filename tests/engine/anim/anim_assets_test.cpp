// Controllers as assets: an animator made from template data has its controller from its first
// frame and starts in its controller's first state or the one it names, controller files that cannot be used are rejected naming file and JSON path, and an
// animator whose controller fails stays inert with the failure logged.
#include "engine/anim/anim_assets.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/assets/asset_store.h"
#include "engine/core/log.h"
#include "engine/scene/scene_data.h"
#include "tests/support/game_types.h"
#include "tests/support/own_data.h"
#include "tests/support/quiet_log.h"
#include "tests/support/temp_dir.h"

namespace {

using fftest::writeFile;

// Fixture with a small data folder of its own: a catalogue, one controller that loads, one that
// doesn't and several templates, plus a world and the asset store that reads them. Tests come in
// by two ways: spawn goes through a template and so exercises the animator's own loading, while
// errorOf asks the store for the controller directly and sees its exception. The constructor runs
// anew for each test, so a test may overwrite a file without disturbing the next.
class AnimLoading : public ::testing::Test, protected fftest::OwnData {
protected:
    AnimLoading() {
        fftest::quietLog();
        // "Missing" has an entry here but its file is not written, so loading it gets past the key
        // lookup and fails at the file itself.
        write("catalog.json", R"({"assets": {
            "Runner":  {"type": "animator", "file": "animation/runner.json"},
            "Bad":     {"type": "animator", "file": "animation/bad.json"},
            "Missing": {"type": "animator", "file": "animation/missing.json"},
            "Doll":    {"type": "template", "file": "templates/doll.json"},
            "BadDoll": {"type": "template", "file": "templates/bad_doll.json"},
            "Fast":    {"type": "template", "file": "templates/fast.json"},
            "Croucher": {"type": "template", "file": "templates/croucher.json"},
            "Kneeler": {"type": "template", "file": "templates/kneeler.json"}}})");
        // The heights tell the outcomes apart: Hips at 0.9 means Stand was applied, 0.5 means
        // Crouch, and 1, the template's own height, means no pose was applied. Each state has a
        // single key, so its pose is the same at whatever time it is sampled.
        write("animation/runner.json", R"({"notes": "two states", "states": [
            {"name": "Stand", "length": 1, "bones": {"Hips": [{"time": 0, "position": [0, 0.9, 0]}]}},
            {"name": "Crouch", "length": 1, "bones": {"Hips": [{"time": 0, "position": [0, 0.5, 0]}]}}]})");
        // Length 0 breaks the rule that a state lasts longer than 0 seconds. The BadDoll test
        // relies on this very error, so a change here must be made there too.
        write("animation/bad.json", R"({"states": [{"name": "Stand", "length": 0}]})");
        write("templates/doll.json", doll("Doll", "Runner", 0.5));
        write("templates/bad_doll.json", doll("BadDoll", "Bad", 1));
        // A speed of -1 is wrong in the template itself, so this one fails when it is read, before
        // there is an animator.
        write("templates/fast.json", doll("Fast", "Runner", -1));
        write("templates/croucher.json", doll("Croucher", "Runner", 1, R"(, "startState": "Crouch")"));
        // Runner has no Kneel. The template alone can't show that, so it reads without error and
        // the mistake comes out when the animator is created and has its controller at hand.
        write("templates/kneeler.json", doll("Kneeler", "Runner", 1, R"(, "startState": "Kneel")"));
        store = std::make_shared<ff::AssetStore>(world, data());
        // An animator made from a template finds its controller through the store its world
        // provides. The fixture keeps its pointer as well, for the tests that call the store
        // themselves.
        world.provide<ff::AssetStore>(store);
    }
    // Builds a template with an Animator on the root and the bones Hips and Hips/Chest below it.
    // moreFields is pasted straight after the speed number, so it must begin with a comma, as in
    // `, "startState": "Crouch"`. Nothing is escaped, so names must hold no quotes or backslashes.
    static std::string doll(const std::string& name, const std::string& controller, float speed,
                            const std::string& moreFields = "") {
        return R"({"template": {"name": ")" + name + R"(", "components": [{"type": "Animator",
            "fields": {"controller": {"asset": ")" +
               controller + R"("}, "speed": )" + std::to_string(speed) + moreFields + R"(}}],
            "children": [{"name": "Hips", "position": [0, 1, 0], "children": [{"name": "Chest"}]}]}})";
    }
    // Reads the template at once, copies it into the world and returns the copy's animator. The
    // template needs an Animator on its root, since the component is dereferenced unchecked. An
    // error in the template is thrown out of here, whereas a controller that fails is logged and
    // the animator still comes back.
    ff::Animator& spawn(const std::string& key) {
        ff::GameObject& copy = ff::instantiate(world, *store->templateNow(key));
        return *copy.getComponent<ff::Animator>();
    }
    // Returns the message of the DataError that loading the controller raises. A file accepted by
    // mistake gives "(loaded)", which contains none of the expected texts, so the caller's search
    // fails with a readable result. Exceptions of another type pass through.
    std::string errorOf(const std::string& key) {
        try {
            store->loadNow<ff::AnimatorController>(key);
        } catch (const ff::DataError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    ff::World world{{}, fftest::typesOf(ff::registerAnimation)};
    // Null until the constructor body fills it, since the files have to be written first.
    std::shared_ptr<ff::AssetStore> store;
};

TEST_F(AnimLoading, AnAnimatorFromDataIsInItsFirstStateFromItsFirstFrame) {
    ff::Animator& animator = spawn("Doll");
    // Checked before the first step: the state is already set when instantiate returns.
    EXPECT_EQ(animator.currentState(), "Stand");
    EXPECT_FLOAT_EQ(animator.speed(), 0.5f);
    ff::GameObject& hips = *animator.gameObject().findChild("Hips");
    world.step();
    // 0.9 is Stand's key and not the template's 1, so the first step has already posed the bones.
    EXPECT_EQ(hips.transform().localPosition(), glm::vec3(0, 0.9f, 0));

    // One controller per key, shared by every animator that names it.
    ff::Animator& second = spawn("Doll");
    // Compares pointers, not contents: two animators and a direct load must all hold the same
    // controller object.
    EXPECT_EQ(second.controller(), animator.controller());
    EXPECT_EQ(store->loadNow<ff::AnimatorController>("Runner"), animator.controller());

    // The store decodes the same files, a frame later.
    ff::Task<std::shared_ptr<const ff::AnimatorController>> later =
        store->load<ff::AnimatorController>("Runner");
    world.step();
    // The result may be read only from a task that has finished without failing, so a failed check
    // ends the test here.
    ASSERT_TRUE(later.done() && !later.failed());
    EXPECT_EQ(later.result()->stateNames(), (std::vector<std::string>{"Stand", "Crouch"}));
}

// A start state of its own puts the animator in that pose from its first frame, with no frame of
// the first state before it; one the controller lacks leaves the animator inert and says why.
TEST_F(AnimLoading, AnAnimatorFromDataStartsInTheStateItNames) {
    ff::Animator& crouching = spawn("Croucher");
    EXPECT_EQ(crouching.currentState(), "Crouch");
    world.step();
    EXPECT_EQ(crouching.gameObject().findChild("Hips")->transform().localPosition(), glm::vec3(0, 0.5f, 0));
    // A step that moved the clock before posing would leave a time above 0 here; the first step
    // shows time 0 instead.
    EXPECT_DOUBLE_EQ(crouching.normalizedTime(), 0.0) << "it starts at the state's start";

    // `next` is the log position after the lines written so far. Reading from it later leaves out
    // whatever was logged before, by this test or an earlier one.
    const std::uint64_t mark = ff::log::since(0).next;
    ff::Animator& lost = spawn("Kneeler");
    EXPECT_EQ(lost.currentState(), "");
    EXPECT_EQ(lost.controller(), nullptr);
    world.step();
    EXPECT_EQ(lost.gameObject().findChild("Hips")->transform().localPosition(), glm::vec3(0, 1, 0))
        << "the bones keep their pose";
    // Read after a step, so a single line also shows that the failure is reported once and not
    // again on the next frame. The count is asserted because lines[0] is read next.
    const auto lines = ff::log::since(mark).lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Animator on 'Kneeler': start state \"Kneel\" is not in "
                                 "data/animation/runner.json (states: Stand, Crouch)"),
              std::string::npos)
        << lines[0].text;
}

// Runs each text through the same catalogue key and looks for the expected part of the message, so
// some entries leave out the file name. In the paths, a slash inside a key is written ~1 as JSON
// Pointer demands: the bone "Hips//Chest" becomes Hips~1~1Chest. Key times must rise strictly, so
// 0.5 after 0.5 is refused. In a looping state of 1 s a key at 1 is refused too, because that
// moment is time 0 of the next round; a state that doesn't loop may have a key at its very end.
TEST_F(AnimLoading, ControllerFilesThatCannotBeUsedAreRejectedNamingFileAndPath) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({})", "data/animation/bad.json: missing \"states\""},
        {R"({"states": []})",
         "data/animation/bad.json: /states: expected an array of at least one state, got an "
         "empty array"},
        {R"({"states": [{"name": "A", "length": 1}], "extra": 1})",
         "data/animation/bad.json: /extra: unknown key \"extra\" (known: notes, states)"},
        {R"({"notes": 3, "states": [{"name": "A", "length": 1}]})",
         "/notes: expected a string, got a number (3)"},
        {R"({"states": [{"length": 1}]})", "data/animation/bad.json: /states/0: missing \"name\""},
        {R"({"states": [{"name": "", "length": 1}]})",
         "/states/0/name: expected a non-empty state name"},
        {R"({"states": [{"name": "A"}]})", "/states/0: missing \"length\""},
        {R"({"states": [{"name": "A", "length": 0}]})",
         "/states/0/length: expected a length in seconds above 0, got a number (0)"},
        {R"({"states": [{"name": "A", "length": "1"}]})",
         "/states/0/length: expected a number, got a string"},
        {R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 2}]})",
         "/states/1/name: state \"A\" is defined twice"},
        {R"({"states": [{"name": "A", "length": 1, "loop": 1}]})",
         "/states/0/loop: expected a boolean"},
        {R"({"states": [{"name": "A", "length": 1, "interpolation": "cubic"}]})",
         "/states/0/interpolation: unknown value \"cubic\" (known: linear, smooth)"},
        {R"({"states": [{"name": "A", "length": 1, "speed": 2}]})",
         "/states/0/speed: unknown key \"speed\""},
        {R"({"states": [{"name": "A", "length": 1, "bones": []}]})",
         "/states/0/bones: expected an object of keyframe lists by bone path, got an empty array"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips//Chest": []}}]})",
         "/states/0/bones/Hips~1~1Chest: expected a bone path of child names separated by single "
         "slashes"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"/Hips": []}}]})", "got \"/Hips\""},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": {}}}]})",
         "/states/0/bones/Hips: expected an array of at least one keyframe, got an object"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [{"rotation": [0, 0, 0]}]}}]})",
         "/states/0/bones/Hips/0: missing \"time\""},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [{"time": 0}]}}]})",
         "/states/0/bones/Hips/0: a keyframe sets \"position\", \"rotation\" or both"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [
            {"time": 0, "rotation": [0, 0, 0]}, {"time": 1.5, "rotation": [0, 0, 0]}]}}]})",
         "/states/0/bones/Hips/1/time: expected a time from 0 to the state's length (1 s), got a "
         "number (1.5)"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [
            {"time": -0.1, "rotation": [0, 0, 0]}]}}]})",
         "/states/0/bones/Hips/0/time: expected a time from 0 to the state's length"},
        {R"({"states": [{"name": "A", "length": 1, "loop": true, "bones": {"Hips": [
            {"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 0, 0]}]}}]})",
         "/states/0/bones/Hips/1/time: expected a time from 0 up to but not including the looping "
         "state's length (1 s)"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [
            {"time": 0.5, "rotation": [0, 0, 0]}, {"time": 0.5, "position": [0, 0, 0]}]}}]})",
         "/states/0/bones/Hips/1/time: expected a time after the previous keyframe's (0.5 s), got "
         "a number (0.5)"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [
            {"time": 0, "rotation": [0, 90]}]}}]})",
         "/states/0/bones/Hips/0/rotation: expected an array of 3 numbers, got an array of 2 "
         "elements"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [
            {"time": 0, "position": [0, "up", 0]}]}}]})",
         "/states/0/bones/Hips/0/position/1: expected a number, got a string"},
        {R"({"states": [{"name": "A", "length": 1, "bones": {"Hips": [
            {"time": 0, "scale": [1, 1, 1]}]}}]})",
         "/states/0/bones/Hips/0/scale: unknown key \"scale\" (known: time, position, rotation)"},
        {R"({"states": [{"name": "A", "length": 1})", "data/animation/bad.json: invalid JSON"},
        {R"([])", "data/animation/bad.json: expected an object, got an empty array"},
    };
    for (const auto& c : cases) {
        // The same file is replaced for each case. This works because a failed load leaves nothing
        // behind for the key, so the next request reads the file again.
        write("animation/bad.json", c.text);
        const std::string error = errorOf("Bad");
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "expected: " << c.error << "\ngot: " << error;
    }

    // These three fail before any controller content is parsed: the key is unknown, the asset has
    // another type, or the file is absent. The first two messages therefore speak of the key and
    // not of a place inside a controller file.
    const struct {
        const char* key;
        const char* error;
    } keys[] = {
        {"Nope", "no asset with key \"Nope\" in data/catalog.json"},
        {"Doll", "asset \"Doll\" is of type \"template\", expected \"animator\""},
        {"Missing", "data/animation/missing.json: no such file"},
    };
    for (const auto& k : keys) {
        const std::string error = errorOf(k.key);
        EXPECT_NE(error.find(k.error), std::string::npos)
            << "expected: " << k.error << "\ngot: " << error;
    }
}

TEST_F(AnimLoading, AnAnimatorWhoseControllerCannotBeLoadedStaysInertAndSaysWhy) {
    // Taken before spawn, because the error is logged while the template is being instantiated.
    const std::uint64_t mark = ff::log::since(0).next;
    ff::Animator& broken = spawn("BadDoll");
    // The exception thrown in onCreate doesn't reach the caller: the copy exists and keeps its
    // animator, which is simply in no state.
    EXPECT_EQ(broken.currentState(), "");
    world.step();
    const auto lines = ff::log::since(mark).lines;
    // Still one line after a step, so the animator doesn't try the load again each frame.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, ff::log::Level::Error);
    // The logged text puts the callback and the object's name in front of the DataError's own
    // message, so it leads to both the object and the place in the file.
    EXPECT_NE(lines[0].text.find("Animator.onCreate on 'BadDoll' threw: data/animation/bad.json: "
                                 "/states/0/length: expected a length in seconds above 0"),
              std::string::npos)
        << lines[0].text;

    // Without an asset store there is no way to the controller, and the log says so.
    ff::World bare;
    ff::GameObject& lone = bare.createObject("Lone");
    const std::uint64_t before = ff::log::since(0).next;
    // The template is read through the fixture's store but copied into the other world, under
    // `lone`. What counts is the store of the world the copy lives in, and that world has none.
    ff::GameObject& copy = ff::instantiate(bare, *store->templateNow("Doll"), &lone);
    EXPECT_EQ(copy.getComponent<ff::Animator>()->controller(), nullptr);
    const auto bareLines = ff::log::since(before).lines;
    ASSERT_EQ(bareLines.size(), 1u);
    EXPECT_NE(bareLines[0].text.find("the world provides no asset store"),
              std::string::npos)
        << bareLines[0].text;
    bare.destroyImmediate(lone);

    // A speed below 0 is an error in the data, found when the template is read.
    try {
        // Calls templateNow directly, with no instantiate, to show that the error comes from
        // reading the template. It is thrown to the caller, unlike the controller failures above,
        // which end up in the log.
        store->templateNow("Fast");
        // Reached only when nothing was thrown; without it an accepted template would let the test
        // pass.
        ADD_FAILURE() << "accepted a speed below 0";
    } catch (const ff::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("data/templates/fast.json: "
                                             "/template/components/0/fields/speed: expected a "
                                             "speed of at least 0, got -1"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
