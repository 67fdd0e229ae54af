// The character writer run on data of the test's own: a scene's copy of a character can start
// in an animator state of its own and carry its body's colliders disabled, leaving every other
// copy as the template has it; a character template can be written with its body's colliders
// disabled; and a scene object or character asking for what it cannot have stops the writer
// with one line naming the place.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A body of two bones with a collider and a body each, under a root with an animator.
json base(bool withAnimator = true) {
    // The tests count on this tree. Hips and Head hold one collider and one Rigidbody each, so a
    // search of the whole body finds two of either. The root has no collider, and "Hat Anchor"
    // appears once because the writer refuses an anchor name it finds twice.
    json root = {{"name", "Character"},
                 {"children",
                  {{{"name", "Hips"},
                    {"components", {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}}}},
                    {"children",
                     {{{"name", "Head"},
                       {"components", {{{"type", "SphereCollider"}}, {{"type", "Rigidbody"}}}},
                       {"children", {{{"name", "Hat Anchor"}}}}}}}}}}};
    // Without the animator the root has no "components" list at all, which is the state that makes
    // the writer reject a "startState".
    if (withAnimator)
        root["components"] = {{{"type", "Animator"}, {"fields", {{"controller", {{"asset", "CharacterAnimator"}}}}}}};
    return {{"template", root}};
}

// Each test gets a fresh fixture and so a directory of its own. The constructor lays down the
// catalogue and the scene, run() adds the base and the description and starts the writer, and
// placed() reads back what the writer left in the scene.
class CharacterWriter : public ::testing::Test {
protected:
    CharacterWriter() {
        // The one "Sprite" must match the one hat that run() describes: the writer stops on a sold
        // hat without a model and on a model that is not sold.
        fftest::writeFile(dataDir() / "store/hats.json",
                          R"({"storeItemHome": [{"storeItemList": [{"Sprite": "hat_a", "Price": 1}]}]})");
        // Written here and not in run(), so a second run in the same test works on the scene the
        // first one left. Both objects start with only a name, so whatever else they hold
        // afterwards came from the writer.
        fftest::writeFile(dataDir() / "scenes/field.json",
                          R"({"objects": [{"name": "Team", "children": [{"name": "Puller"}, {"name": "Spare"}]}]})");
    }
    fs::path description() const { return dir / "characters.json"; }
    fs::path dataDir() const { return dir / "data"; }

    // Rewrites the base and the description on every call, then waits for the writer to end. The
    // default character has no "file", so it reaches the disk only through the scene objects that
    // ask for it.
    fftest::Finished run(const json& sceneObjects, bool withAnimator = true,
                         const json& characters = {{{"name", "Rival"}, {"anchorTag", "AIHeadTop"}}}) const {
        fftest::writeFile(dataDir() / "templates/character.json", base(withAnimator).dump());
        const json described = {
            {"base", "templates/character.json"},
            {"catalogue", "store/hats.json"},
            {"anchor", "Hat Anchor"},
            {"characters", characters},
            {"sceneObjects", sceneObjects},
            {"hats", {{{"name", "hat_a"}, {"renderer", {{"shape", "Box"}}}}}}};
        fftest::writeFile(description(), described.dump(2));
        return fftest::runToEnd({FIVEFOLD_CHARACTERS_EXE, description().string(), dataDir().string()});
    }
    // Looks only at the direct children of the scene's first object, "Team", and gives null when
    // none has the name.
    json placed(const std::string& name) const {
        const json scene = json::parse(fftest::readFile(dataDir() / "scenes/field.json"));
        for (const json& object : scene["objects"][0]["children"])
            if (object["name"] == name) return object;
        return nullptr;
    }

    fftest::TempDir dir;
};

// The components of the body by type, depth first.
void componentsOf(const json& object, const std::string& type, std::vector<json>& out) {
    // A missing list counts as empty, so objects without components or children need no special
    // case. Matches are appended to what out already holds, which lets callers gather several
    // types in one vector.
    for (const json& component : object.value("components", json::array()))
        if (component["type"] == type) out.push_back(component);
    for (const json& child : object.value("children", json::array())) componentsOf(child, type, out);
}

TEST_F(CharacterWriter, ASceneCopyStartsInItsOwnStateWithItsCollidersDisabledAndOthersKeepTheTemplates) {
    const json objects = {
        {{"scene", "scenes/field.json"}, {"object", "Puller"}, {"character", "Rival"}, {"startState", "Pull"},
         {"collidersEnabled", false}},
        {{"scene", "scenes/field.json"}, {"object", "Spare"}, {"character", "Rival"}}};
    const fftest::Finished f = run(objects);
    ASSERT_EQ(f.status, 0) << f.stderrText;

    const json puller = placed("Puller");
    // Index 0 is the Animator because the writer puts the character's root components in front of
    // the scene object's own.
    EXPECT_EQ(puller["components"][0]["type"], "Animator");
    EXPECT_EQ(puller["components"][0]["fields"]["startState"], "Pull");
    EXPECT_EQ(puller["components"][0]["fields"]["controller"]["asset"], "CharacterAnimator");
    std::vector<json> colliders;
    for (const char* type : {"BoxCollider", "SphereCollider"}) componentsOf(puller, type, colliders);
    // One BoxCollider from Hips and one SphereCollider from Head. Checking the count first keeps
    // the loop below from passing on an empty list.
    ASSERT_EQ(colliders.size(), 2u);
    for (const json& collider : colliders) EXPECT_EQ(collider["enabled"], false) << collider.dump();
    std::vector<json> bodies;
    componentsOf(puller, "Rigidbody", bodies);
    ASSERT_EQ(bodies.size(), 2u);
    for (const json& body : bodies) EXPECT_FALSE(body.contains("enabled")) << "the bodies stay as they are";

    // Spare is placed after Puller from the same built character, so an option that changed the
    // shared character and not Puller's copy would show up here.
    const json spare = placed("Spare");
    EXPECT_FALSE(spare["components"][0]["fields"].contains("startState"));
    std::vector<json> spareColliders;
    componentsOf(spare, "BoxCollider", spareColliders);
    ASSERT_EQ(spareColliders.size(), 1u);
    EXPECT_FALSE(spareColliders[0].contains("enabled"));

    // Written again without the options, the copy is the template's again.
    ASSERT_EQ(run({objects[1], {{"scene", "scenes/field.json"}, {"object", "Puller"}, {"character", "Rival"}}}).status, 0);
    // Apart from the name the two objects must be equal. The second run replaces Puller's old
    // Animator by type and its old Hips by name, which drops the start state and the disabled
    // colliders. The base has no ids; if it had, they would be scoped by object name and differ
    // between the copies.
    json asSpare = placed("Spare");
    asSpare["name"] = "Puller";
    EXPECT_EQ(placed("Puller"), asSpare);
}

// A runner the game moves is written with its body's colliders disabled; what the description
// adds to its root (a trigger of its own) stays as described, and the bodies stay as they are.
TEST_F(CharacterWriter, ATemplateCanBeWrittenWithItsBodysCollidersDisabled) {
    const json runner = {{"file", "templates/runner.json"},
                         {"name", "Runner"},
                         {"anchorTag", "AIHeadTop"},
                         {"collidersEnabled", false},
                         {"components", {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}}}};
    // With no scene objects only the template file is written. json::array keeps the single runner
    // a list of one, where plain braces around one value may be read as a copy of it.
    const fftest::Finished f = run(json::array(), true, json::array({runner}));
    ASSERT_EQ(f.status, 0) << f.stderrText;
    const json written = json::parse(fftest::readFile(dataDir() / "templates/runner.json"))["template"];
    EXPECT_EQ(written["name"], "Runner");
    std::vector<json> body;
    // Starts at the root's children, since a search from the root would also find the trigger's
    // BoxCollider and give three.
    for (const json& bone : written["children"])
        for (const char* type : {"BoxCollider", "SphereCollider"}) componentsOf(bone, type, body);
    ASSERT_EQ(body.size(), 2u);
    for (const json& collider : body) EXPECT_EQ(collider["enabled"], false) << collider.dump();
    // Described components are appended after the base's, so the root holds the Animator, then the
    // trigger. The writer switches the colliders before appending, which is why this one has no
    // "enabled" key.
    const json& trigger = written["components"].back();
    EXPECT_EQ(trigger["type"], "BoxCollider");
    EXPECT_FALSE(trigger.contains("enabled")) << "the root's own trigger stays enabled";
    std::vector<json> bodies;
    componentsOf(written, "Rigidbody", bodies);
    ASSERT_EQ(bodies.size(), 2u);
    for (const json& rigidbody : bodies) EXPECT_FALSE(rigidbody.contains("enabled"));
}

TEST_F(CharacterWriter, AnOptionTheCharacterCannotTakeStopsItWithOneLine) {
    // Builds an entry that is valid by itself and sets one key on it, so a failure can come only
    // from that key.
    const auto puller = [](const char* key, const json& value) {
        json entry = {{"scene", "scenes/field.json"}, {"object", "Puller"}, {"character", "Rival"}};
        entry[key] = value;
        return entry;
    };
    struct Case {
        const char* what;
        json entry;
        bool withAnimator;
        std::string expected;  // after the description's path
        // Used by every case that does not give characters of its own.
        json characters = {{{"name", "Rival"}, {"anchorTag", "AIHeadTop"}}};
    };
    // The last case pairs a valid scene entry with a bad character. Characters are built before
    // any scene object is placed, so the message names /characters/0.
    const std::vector<Case> cases = {
        {"a start state without an animator", puller("startState", "Pull"), false,
         ": /sceneObjects/0/startState: the character's root has no Animator to start in \"Pull\""},
        {"a start state that is no name", puller("startState", 3), true,
         ": /sceneObjects/0/startState: expected string, got number"},
        {"colliders switched by a word", puller("collidersEnabled", "no"), true,
         ": /sceneObjects/0/collidersEnabled: expected boolean, got string"},
        {"an unknown option", puller("colliders", false), true,
         ": /sceneObjects/0/colliders: unknown key (known: scene, object, character, startState, collidersEnabled)"},
        {"a template's colliders switched by a word", puller("startState", "Pull"), true,
         ": /characters/0/collidersEnabled: expected boolean, got string",
         {{{"name", "Rival"}, {"anchorTag", "AIHeadTop"}, {"collidersEnabled", "no"}}}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure; the EXPECT checks below let the remaining cases run.
        SCOPED_TRACE(c.what);
        const fftest::Finished f = run(json::array({c.entry}), c.withAnimator, c.characters);
        EXPECT_EQ(f.status, 1);
        // rfind from position 0 matches only at the very start, so this is a prefix test, and the
        // newline count below then rules out a second line.
        EXPECT_EQ(f.stderrText.rfind("fivefold_characters: " + description().string() + c.expected, 0), 0u)
            << f.stderrText;
        EXPECT_EQ(std::count(f.stderrText.begin(), f.stderrText.end(), '\n'), 1) << f.stderrText;
    }
}

}  // namespace
