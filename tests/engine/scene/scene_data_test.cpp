// Scene and template files: hook order and field binding on load, scene replacement with
// surviving objects, build index and reload, copies of templates, and every way a file is
// rejected without touching the running scene.
#include "engine/assets/asset_store.h"
#include "engine/assets/data_asset.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_data.h"
#include "tests/support/game_types.h"
#include "tests/support/own_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using Lines = std::vector<std::string>;
using fftest::trace;

// Read from text by the names in the specialization below; a text that is not among them, such as
// "Sleepy", is an error.
enum class Mood { Calm, Angry };

}  // namespace

// C++ allows a specialization of ff::EnumNames only in ff or in a namespace around it, so the
// unnamed namespace is closed before this and opened again afterwards.
template <>
struct ff::EnumNames<Mood> {
    // The order here is also the order in which the error for an unknown value lists the names:
    // "known: Calm, Angry".
    static constexpr std::pair<Mood, const char*> names[] = {{Mood::Calm, "Calm"},
                                                             {Mood::Angry, "Angry"}};
};

namespace {

// A plain struct without an engine base class; registering it as a data asset is enough for files
// to describe it and for fields to refer to it.
struct SceneTuning {
    int level = 0;
};

struct Marker : ff::Component {
    int n = 0;
};

// Base of Probe, so that the tests also bind a field that the registered class inherits.
struct Mover : ff::Component {
    float speed = 0.0f;
};

// Every kind of field, and a creation hook that tests can look through.
struct Probe : Mover {
    // Static, since Probes are made from data inside a load or a copy, where a test has no
    // instance yet to set a hook on. It outlives the test, so the fixture's constructor resets it.
    static inline std::function<void(Probe&)> onCreateDo;

    std::string label;
    int count = 0;
    double weight = 0.0;
    bool flag = false;
    Mood mood = Mood::Calm;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int> numbers;
    std::vector<ff::Ref<ff::GameObject>> crowd;
    ff::Ref<ff::GameObject> target;
    ff::Ref<Probe> peer;
    ff::Ref<Marker> marker;
    ff::TemplateRef prefab;
    ff::AssetRef<SceneTuning> tuning;

protected:
    // The label comes from the data, so a line without it would show that the hook ran before the
    // fields were bound. Probe writes no enable or disable lines, so an expected trace of Probes
    // has just create and destroy.
    void onCreate() override {
        trace().push_back(label + ".create");
        if (onCreateDo) onCreateDo(*this);
    }
    void onDestroy() override { trace().push_back(label + ".destroy"); }
};

// No default constructor: data cannot make one.
struct Fixed : ff::Component {
    explicit Fixed(int) {}
};

using fftest::writeFile;

// The tags are the ones a scene or template may use, and the place in scenes becomes the build
// index: boot is 0 and arena is 1. "unlisted" is in the catalogue but not here, so it loads with
// index -1.
ff::ProjectSettings projectSettings() {
    ff::ProjectSettings settings;
    settings.tags = {"Untagged", "Player"};
    settings.scenes = {"boot", "arena"};
    return settings;
}

// The test's own component types and its tuning asset.
void registerSceneTestTypes(ff::TypeRegistry& types) {
    ff::registerComponent<Marker>(types, "Marker").field("n", &Marker::n);
    // Registering the type works; the error comes when a file asks for a component of it.
    ff::registerComponent<Fixed>(types, "Fixed");
    ff::registerComponent<fftest::Tracer>(types, "Tracer").field("label", &fftest::Tracer::label);
    // The order of the chain is the one in which the error for an unknown field lists the known
    // ones, beginning "speed, label". speed is given as a member of Mover but belongs to Probe's
    // entry, so files set it like Probe's own fields.
    ff::registerComponent<Probe>(types, "Probe")
        .field("speed", &Mover::speed)
        .field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("weight", &Probe::weight)
        .field("flag", &Probe::flag)
        .field("mood", &Probe::mood)
        .field("v2", &Probe::v2)
        .field("v3", &Probe::v3)
        .field("v4", &Probe::v4)
        .field("q", &Probe::q)
        .field("numbers", &Probe::numbers)
        .field("crowd", &Probe::crowd)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("marker", &Probe::marker)
        .field("prefab", &Probe::prefab)
        .field("tuning", &Probe::tuning);
    // The name given here is the one the catalogue entry has to use as its type and the one that
    // error messages show; it need not be the struct's C++ name.
    ff::registerDataAsset<SceneTuning>(types, "SceneTuningSO").field("level", &SceneTuning::level);
}

// OwnData supplies write() and data(). As a base it is constructed before the world and the store,
// so the constructor below can write the files first and then hand data() to the store.
class SceneDataTest : public ::testing::Test, protected fftest::OwnData {
protected:
    SceneDataTest() {
        // The trace and Probe's hook outlive a test, so whatever the previous one left in them is
        // dropped before a scene is loaded.
        trace().clear();
        Probe::onCreateDo = nullptr;
        // The text is left open inside the "assets" object. The loops append one entry per scene
        // and template, each with its leading comma, and the closing "}}" ends the assets and then
        // the whole document.
        std::string catalogue =
            R"({"assets": {"tuning": {"type": "SceneTuningSO", "file": "tuning.json"})";
        for (const char* scene : {"boot", "arena", "unlisted", "broken"})
            catalogue +=
                fmt::format(R"(, "{0}": {{"type": "scene", "file": "scenes/{0}.json"}})", scene);
        // Files such as gun.json and loop.json are written later, by the tests that need them. The
        // catalogue may name a file that does not exist yet, because the store reads it when the
        // asset is asked for.
        for (const char* tmpl : {"gun", "bullet", "loop", "cycA", "cycB", "bad"})
            catalogue += fmt::format(
                R"(, "{0}": {{"type": "template", "file": "templates/{0}.json"}})", tmpl);
        write("catalog.json", catalogue + "}}");
        write("tuning.json", R"({"level": 3})");
        // Keeper carries "survive" and Old does not; the replacement and reload tests tell the two
        // apart by their trace lines.
        write("scenes/boot.json", R"({"objects": [
            {"name": "Keeper", "survive": true, "components": [{"type": "Tracer", "fields": {"label": "keeper"}}]},
            {"name": "Old", "components": [{"type": "Tracer", "fields": {"label": "old"}}]}]})");
        write("scenes/arena.json", R"({"objects": [
            {"name": "New1", "components": [{"type": "Tracer", "fields": {"label": "new1"}}]},
            {"name": "New2", "components": [{"type": "Tracer", "fields": {"label": "new2"}}]}]})");
        write("scenes/unlisted.json", R"({"objects": [{"name": "Elsewhere"}]})");
        write("templates/bullet.json", R"({"template": {"name": "Bullet"}})");
        // Made last, so that the catalogue is already on disk.
        store = std::make_unique<ff::AssetStore>(world, data());
    }

    // Parses and spawns without the store's frame timing.
    std::vector<ff::GameObject*> spawnText(const std::string& text) {
        // Parsing looks up component types and tags through the world and asset keys through the
        // store, and reports errors before any object is made; spawn then creates the objects.
        const ff::SceneData scene = ff::parseScene(ff::parseJson(text, "inline.json"),
                                                   "inline.json", store.get(), world);
        return ff::spawn(world, scene);
    }

    // Loads a scene and runs the frame in which it replaces the current one.
    void loadNow(const std::string& key) {
        // loadScene only files the request; the step carries it out and completes the task. The
        // fatal checks below end this helper but not the calling test, which goes on after them.
        ff::Task<void> task = store->loadScene(key);
        world.step();
        ASSERT_TRUE(task.done());
        if (task.failed()) FAIL() << ff::log::describe(task.error());
    }

    std::vector<std::string> lookupOrder() const {
        std::vector<std::string> names;
        world.forEachObject(true, [&](const ff::GameObject& o) {
            names.push_back(o.name());
            // Returning true lets the walk go on to the next object.
            return true;
        });
        return names;
    }

    // The registry is filled before the world is made, because the type names in a file are looked
    // up in the world's own registry.
    ff::World world{projectSettings(), fftest::typesOf(registerSceneTestTypes)};
    std::unique_ptr<ff::AssetStore> store;  // goes before the world
};

TEST_F(SceneDataTest, EveryObjectExistsAndEveryFieldIsBoundBeforeTheFirstCreationHook) {
    // Replaces the constructor's boot.json; the store reads the file at the load, so this text
    // counts. First refers to an object that comes after it in the file, so binding the references
    // while the objects are still being created in file order would find nothing.
    write("scenes/boot.json", R"({"objects": [
        {"name": "First", "components": [{"type": "Probe", "fields":
            {"label": "first", "target": {"object": "later"}, "peer": {"object": "later"}}}]},
        {"name": "Later", "id": "later", "components": [{"type": "Probe", "fields": {"label": "later"}}]}]})");
    bool laterFound = false;
    std::string targetName, peerLabel;
    // The hook is called for both Probes, but only First's view is of interest, since Later's
    // creation hook has not run at that point. An empty string stands for a reference that was not
    // bound.
    Probe::onCreateDo = [&](Probe& p) {
        if (p.label != "first") return;
        laterFound = world.find("Later") != nullptr;
        targetName = p.target ? p.target->name() : "";
        peerLabel = p.peer ? p.peer->label : "";
    };
    loadNow("boot");
    EXPECT_TRUE(laterFound);
    EXPECT_EQ(targetName, "Later");
    EXPECT_EQ(peerLabel, "later");  // the later object's own fields were bound too
    EXPECT_EQ(trace(), (Lines{"first.create", "later.create"}));
}

TEST_F(SceneDataTest, FieldsOfEveryKindAreRead) {
    // "q" is written as x, y, z, w, whereas glm::quat's constructor takes w first, so the two
    // values of 0.7071068 belong to y and w. Hub has two Markers, so the reference to "hub" as a
    // Marker has to choose one, and its crowd refers both to Hub itself and to a child declared
    // further down.
    const auto roots = spawnText(R"({"objects": [{"name": "Hub", "id": "hub", "tag": "Player",
        "position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [2, 2, 2],
        "components": [
          {"type": "Marker", "fields": {"n": 1}},
          {"type": "Marker", "fields": {"n": 2}},
          {"type": "Probe", "fields": {"speed": 2.5, "label": "hub", "count": -7, "weight": 0.125,
            "flag": true, "mood": "Angry", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
            "q": [0, 0.7071068, 0, 0.7071068], "numbers": [4, 5, 6],
            "crowd": [{"object": "hub"}, null, {"object": "leaf"}],
            "target": {"object": "leaf"}, "peer": null, "marker": {"object": "hub"},
            "prefab": {"template": "bullet"}, "tuning": {"asset": "tuning"}}}],
        "children": [{"name": "Leaf", "id": "leaf", "active": false}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    ff::GameObject& hub = *roots[0];
    const Probe& p = *hub.getComponent<Probe>();
    EXPECT_EQ(p.speed, 2.5f);  // declared in the base class
    EXPECT_EQ(p.label, "hub");
    EXPECT_EQ(p.count, -7);
    EXPECT_EQ(p.weight, 0.125);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.mood, Mood::Angry);
    EXPECT_EQ(p.v2, glm::vec2(1, 2));
    EXPECT_EQ(p.v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(p.v4, glm::vec4(1, 2, 3, 4));
    // 0.7071068 has no exact binary form and is compared within rounding, unlike 2.5 and 0.125
    // above, which are exact.
    EXPECT_FLOAT_EQ(p.q.y, 0.7071068f);
    EXPECT_FLOAT_EQ(p.q.w, 0.7071068f);
    EXPECT_EQ(p.numbers, (std::vector<int>{4, 5, 6}));
    ff::GameObject* leaf = hub.child(0);
    ASSERT_NE(leaf, nullptr);
    // The null inside the list keeps its place as an empty Ref, so the positions of the other
    // entries do not shift.
    EXPECT_EQ(p.crowd, (std::vector<ff::Ref<ff::GameObject>>{hub, nullptr, *leaf}));
    EXPECT_EQ(p.target.get(), leaf);  // inactive objects can be referenced
    EXPECT_FALSE(p.peer);
    ASSERT_TRUE(p.marker);
    EXPECT_EQ(p.marker->n, 1);  // the first component of that type
    // The field shares the store's loaded template; it does not get a copy of its own.
    EXPECT_EQ(p.prefab.get(), store->templateNow("bullet"));
    EXPECT_EQ(p.tuning.key(), "tuning");

    EXPECT_EQ(hub.tag(), "Player");
    EXPECT_EQ(hub.transform().localPosition(), glm::vec3(1, 2, 3));
    const glm::quat expected = ff::Transform::fromEuler({10, 20, 30});
    // q and -q are the same rotation and their dot product is -1, so the absolute value is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(hub.transform().localRotation(), expected)), 1.0f, 1e-5f);
    EXPECT_EQ(hub.transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_FALSE(leaf->activeSelf());
}

TEST_F(SceneDataTest, CreationHooksRunInHierarchyOrder) {
    // A component's enable follows directly on its own create, so A is enabled before A+ is
    // created. A creation hook can therefore meet components further on in the file that have
    // their fields but have not run a hook yet.
    const struct {
        const char* what;
        const char* objects;
        Lines hooks;
    } cases[] = {
        {"parents before children, depth first, components in file order",
         R"([{"name": "A", "components": [{"type": "Tracer", "fields": {"label": "A"}},
                                          {"type": "Tracer", "fields": {"label": "A+"}}],
              "children": [{"name": "A1", "components": [{"type": "Tracer", "fields": {"label": "A1"}}],
                            "children": [{"name": "A11", "components": [{"type": "Tracer", "fields": {"label": "A11"}}]}]},
                           {"name": "A2", "components": [{"type": "Tracer", "fields": {"label": "A2"}}]}]},
             {"name": "B", "components": [{"type": "Tracer", "fields": {"label": "B"}}]}])",
         {"A.create", "A.enable", "A+.create", "A+.enable", "A1.create", "A1.enable", "A11.create",
          "A11.enable", "A2.create", "A2.enable", "B.create", "B.enable"}},
        {"an inactive object and its children wait",
         R"([{"name": "A", "active": false, "components": [{"type": "Tracer", "fields": {"label": "A"}}],
              "children": [{"name": "A1", "components": [{"type": "Tracer", "fields": {"label": "A1"}}]}]},
             {"name": "B", "components": [{"type": "Tracer", "fields": {"label": "B"}}]}])",
         {"B.create", "B.enable"}},
        {"a disabled component is created, not enabled",
         R"([{"name": "A", "components": [{"type": "Tracer", "enabled": false, "fields": {"label": "A"}}]}])",
         {"A.create"}},
    };
    for (const auto& c : cases) {
        // The objects of the earlier cases stay in the world. They write nothing here because no
        // frame runs, so clearing the trace is enough to keep the cases apart.
        trace().clear();
        spawnText(std::string(R"({"objects": )") + c.objects + "}");
        EXPECT_EQ(trace(), c.hooks) << c.what;
    }
}

TEST_F(SceneDataTest, ASceneRequestedBeforeTheFirstFrameIsCreatedAtItsStart) {
    bool foundAtFrameStart = false;
    // Finding Old at the end of the step would not show when it was created; this subscriber looks
    // at the beginning of the frame, by which time the scene has to be there.
    world.phases().frameStart.subscribe([&] { foundAtFrameStart = world.find("Old") != nullptr; });
    ff::Task<void> task = store->loadScene("boot");
    // The request alone creates nothing, even though no scene is active that would have to be
    // removed first.
    EXPECT_EQ(world.find("Old"), nullptr);
    world.step();
    // The scene arrived within the first frame itself, so there was no empty frame before it.
    EXPECT_EQ(world.time().frameCount, 1u);
    EXPECT_TRUE(foundAtFrameStart);
    EXPECT_TRUE(task.done() && !task.failed());
}

TEST_F(SceneDataTest, ReplacingASceneKeepsSurvivorsAfterTheNewRootsAndRemovesTheRest) {
    loadNow("boot");
    // Refs and not pointers, because Old is removed below and has to be asked afterwards whether
    // it is gone.
    ff::Ref<ff::GameObject> keeper(world.find("Keeper"));
    ff::Ref<ff::GameObject> old(world.find("Old"));
    ASSERT_TRUE(keeper && old);
    world.step();

    ff::Task<void> task = store->loadScene("arena");
    // Switched at the start of the next frame; the task completes in its routine phase.
    bool switchedAtFrameStart = false, doneAtFrameStart = true, doneInRoutines = false;
    // The three flags begin with the values that fail the checks below, so a subscriber that is
    // not called does not pass unnoticed.
    world.phases().frameStart.subscribe([&] {
        switchedAtFrameStart = world.find("New1") != nullptr && !old;
        doneAtFrameStart = task.done();
    });
    world.phases().routines.subscribe([&] { doneInRoutines = task.done(); });
    world.step();
    EXPECT_FALSE(task.failed());
    EXPECT_TRUE(switchedAtFrameStart);
    EXPECT_FALSE(doneAtFrameStart);
    EXPECT_TRUE(doneInRoutines);

    EXPECT_EQ(lookupOrder(), (Lines{"New1", "New2", "Keeper"}));
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(old);
    EXPECT_EQ(world.find("Old"), nullptr);
    const Lines& hooks = trace();
    // Gives the place of a line in the trace, or end() when it is absent. Iterators into the same
    // vector compare by position, so the order of two hooks becomes a less-than.
    const auto at = [&](const std::string& line) {
        return std::find(hooks.begin(), hooks.end(), line);
    };
    EXPECT_NE(at("old.destroy"), hooks.end());
    // Old's destroy hook has run before New1's creation hook, so the new scene's hooks do not find
    // the old scene's objects beside them.
    EXPECT_LT(at("old.destroy"), at("new1.create"));
    EXPECT_EQ(at("keeper.destroy"), hooks.end());
    EXPECT_EQ(world.activeScene().name, "arena");
    EXPECT_EQ(world.activeScene().buildIndex, 1);
}

TEST_F(SceneDataTest, TheBuildIndexIsThePlaceInTheProjectSceneList) {
    const struct {
        const char* key;
        int index;
    } cases[] = {{"arena", 1}, {"boot", 0}, {"unlisted", -1}};
    // arena is loaded first and still gets 1, so the index comes from the project's list and not
    // from the order of loading. A scene outside the list loads all the same, with -1.
    for (const auto& c : cases) {
        loadNow(c.key);
        EXPECT_EQ(world.activeScene().name, c.key);
        EXPECT_EQ(world.activeScene().buildIndex, c.index) << c.key;
    }
}

TEST_F(SceneDataTest, ReloadingTheActiveSceneCreatesItAfresh) {
    // With nothing to reload the call itself does not throw; the error is kept in the task and
    // read from there after the step.
    ff::Task<void> nothingToReload = store->reloadActiveScene();
    world.step();
    ASSERT_TRUE(nothingToReload.failed());
    EXPECT_NE(ff::log::describe(nothingToReload.error()).find("no scene is active"), std::string::npos);

    loadNow("boot");
    ff::Ref<ff::GameObject> old(world.find("Old"));
    trace().clear();
    ff::Task<void> task = store->reloadActiveScene();
    world.step();
    EXPECT_TRUE(task.done() && !task.failed());
    EXPECT_FALSE(old);
    EXPECT_NE(world.find("Old"), nullptr);
    EXPECT_EQ(world.activeScene().name, "boot");
    EXPECT_EQ(world.activeScene().buildIndex, 0);
    // Keeper has create and enable lines but no disable or destroy: the one that survived is left
    // alone, and the file makes another beside it. Old is torn down completely before either of
    // them is created.
    const Lines expected{"old.disable",   "old.destroy", "keeper.create",
                         "keeper.enable", "old.create",  "old.enable"};
    ASSERT_GE(trace().size(), expected.size());
    // Only the first six lines are compared, because the starts and steps of the same frame follow
    // them. The size check above keeps begin() + 6 inside the trace.
    EXPECT_EQ(Lines(trace().begin(), trace().begin() + 6), expected);
}

TEST_F(SceneDataTest, ACopyOfATemplateHasRunItsHooksAndPointsIntoItself) {
    write("templates/gun.json",
          R"({"template": {"name": "Gun", "components": [{"type": "Probe", "fields":
        {"label": "gun", "target": {"object": "barrel"}, "prefab": {"template": "bullet"}}}],
        "children": [{"name": "Barrel", "id": "barrel"}]}})");
    loadNow("boot");
    ff::GameObject& holder = *world.find("Old");
    // This load is a task that completes during the step, whereas templateNow answers within the
    // call. Both hand out the same loaded template, as the pointer comparison shows.
    ff::Task<std::shared_ptr<const ff::Template>> gun = store->load<ff::Template>("gun");
    world.step();
    ASSERT_TRUE(gun.done() && !gun.failed());
    EXPECT_EQ(gun.result(), store->templateNow("gun"));

    trace().clear();
    ff::GameObject& first = ff::instantiate(world, *gun.result(), &holder);
    // The creation hook has run by the time instantiate returns, so the caller can use the copy
    // right away.
    EXPECT_EQ(trace(), Lines{"gun.create"});
    ff::GameObject& second = ff::instantiate(world, *gun.result(), &holder);
    EXPECT_EQ(first.name(), "Gun");
    EXPECT_EQ(holder.children(), (std::vector<ff::GameObject*>{&first, &second}));
    // "barrel" is resolved anew for every copy: the first target is the first copy's own child and
    // the second target the second's, so neither points into the template or into the other copy.
    EXPECT_EQ(first.getComponent<Probe>()->target.get(), first.child(0));
    EXPECT_EQ(second.getComponent<Probe>()->target.get(), second.child(0));

    // A template named inside a template is loaded and can be copied in turn.
    const ff::TemplateRef& bullet = first.getComponent<Probe>()->prefab;
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet.get(), store->templateNow("bullet"));
    EXPECT_EQ(ff::instantiate(world, *bullet.get()).name(), "Bullet");
    Lines roots;
    for (const ff::GameObject* root : world.roots()) roots.push_back(root->name());
    EXPECT_EQ(roots, (Lines{"Old", "Bullet", "Keeper"}));  // last among the scene's roots
}

TEST_F(SceneDataTest, ATemplateMayNameItself) {
    write(
        "templates/loop.json",
        R"({"template": {"name": "Loop", "components": [{"type": "Probe", "fields": {"prefab": {"template": "loop"}}}]}})");
    // The key "loop" comes up again while its own file is still being parsed. The reference has to
    // be linked to the template under way, because starting another load for it would go on
    // without end.
    const std::shared_ptr<const ff::Template> loop = store->templateNow("loop");
    ff::GameObject& copy = ff::instantiate(world, *loop);
    EXPECT_EQ(copy.getComponent<Probe>()->prefab.get(), loop);
}

TEST_F(SceneDataTest, TemplatesNamingEachOtherFailTogetherWhenOneIsBroken) {
    // Fields are read in key order, so the bad "v3" fails cycA after cycB has been loaded.
    write("templates/cycA.json", R"({"template": {"name": "A", "components": [{"type": "Probe",
        "fields": {"prefab": {"template": "cycB"}, "v3": "up"}}]}})");
    write("templates/cycB.json", R"({"template": {"name": "B", "components": [{"type": "Probe",
        "fields": {"prefab": {"template": "cycA"}}}]}})");
    EXPECT_THROW(store->templateNow("cycA"), ff::DataError);
    // cycB was parsed while cycA was, linked to it, so it must not stay loaded on its own.
    try {
        store->templateNow("cycB");
        FAIL() << "cycB loaded although the template it names is broken";
    } catch (const ff::DataError& e) {
        // cycB is loaded afresh here, reaches cycA through its prefab field and meets the bad "v3"
        // again, so the message for cycB carries the place of the error inside cycA.
        EXPECT_NE(std::string(e.what()).find("/v3: expected an array of 3 numbers"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(SceneDataTest, AMalformedSceneIsRejectedAndTheCurrentSceneStays) {
    // Well-formed JSON with a tag the project does not have. The case that refers to "bad" expects
    // both places in its message: the field that names the template and the tag inside the
    // template's file.
    write("templates/bad.json", R"({"template": {"name": "Bad", "tag": "Nowhere"}})");
    // obj and end enclose the fields value of a case, so that it lands at
    // /objects/0/components/0/fields. obj leaves three objects and two arrays open, and end closes
    // the five in turn.
    const std::string obj =
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": )";
    const std::string end = "}]}]}";
    // Where the numbers come from: the first text has 13 characters, so its error is at column 14,
    // just past the end. 300 nested arrays exceed the limit of 256. 1e400 is too large for a
    // double and fails in the JSON parser, while 1e300 fits a double and is turned down when a
    // float field reads it. 3000000000 is above 2147483647, the largest value of a 32-bit int.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"objects": [)", "invalid JSON: parse error at line 1, column 14"},
        {"{\"objects\": []}\n  x", "invalid JSON: parse error at line 2, column 3"},
        {"[]", "broken.json: expected an object, got an empty array"},
        {R"({"objects": )" + std::string(300, '[') + std::string(300, ']') + "}",
         "JSON nested deeper than 256 levels"},
        {"{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e400, 0, 0]}]}",
         "broken.json: invalid JSON at line 2, column 30: number overflow parsing '1e400'"},
        {R"({"objects": [], "lights": []})", "/lights: unknown key \"lights\""},
        {R"({"objects": {}})", "/objects: expected an array of objects, got an object"},
        {R"({"objects": [5]})", "/objects/0: expected an object, got a number (5)"},
        {R"({"objects": [{"id": "a"}]})", "/objects/0: missing \"name\""},
        {R"({"objects": [{"name": 7}]})", "/objects/0/name: expected a string, got a number (7)"},
        {R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
         "/objects/0/postion: unknown key \"postion\""},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "children": [{"name": "C", "id": "x"}]}]})",
         "/objects/1/children/0/id: duplicate id \"x\" (first declared at /objects/0/id)"},
        {R"({"objects": [{"name": "A", "tag": "Enemy"}]})",
         "/objects/0/tag: unknown tag \"Enemy\" (known: Untagged, Player)"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "survive": true}]}]})",
         "/objects/0/children/0/survive: \"survive\" is only allowed on top-level objects"},
        {R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})",
         "/objects/0/position/1: expected a number, got a string"},
        {R"({"objects": [{"name": "A", "scale": [1, 1]}]})",
         "/objects/0/scale: expected an array of 3 numbers, got an array of 2 elements"},
        {R"({"objects": [{"name": "A", "components": {}}]})",
         "/objects/0/components: expected an array of components"},
        {R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
         "/objects/0/components/0: missing \"type\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Fixed"}]}]})",
         "component type \"Fixed\" cannot be created from data"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": 1}]}]})",
         "/objects/0/components/0/enabled: expected a boolean"},
        {obj + "[]" + end,
         "/objects/0/components/0/fields: expected an object of field values, got an empty array"},
        {obj + R"({"spedd": 1})" + end,
         "/objects/0/components/0/fields/spedd: unknown Probe field \"spedd\" (known: speed, "
         "label,"},
        {obj + R"({"speed": "fast"})" + end,
         "broken.json: /objects/0/components/0/fields/speed: expected a number, got a string"},
        {obj + R"({"speed": 1e300})" + end,
         "/fields/speed: expected a number within the range of a float"},
        {obj + R"({"count": 2.5})" + end, "/fields/count: expected an integer, got a number (2.5)"},
        {obj + R"({"count": 3000000000})" + end,
         "/fields/count: expected an integer from -2147483648 to 2147483647"},
        {obj + R"({"mood": "Sleepy"})" + end,
         "/fields/mood: unknown value \"Sleepy\" (known: Calm, Angry)"},
        {obj + R"({"q": [0, 0, 1]})" + end, "/fields/q: expected an array of 4 numbers"},
        {obj + R"({"numbers": [1, true]})" + end,
         "/fields/numbers/1: expected an integer, got a boolean"},
        {obj + R"({"target": "A"})" + end,
         "/fields/target: expected null or {\"object\": \"<id>\"}, got a string"},
        {obj + R"({"target": {"object": "ghost"}})" + end,
         "/fields/target: no object with id \"ghost\" in this file"},
        {obj + R"({"crowd": [null, {"object": "ghost"}]})" + end,
         "/fields/crowd/1: no object with id \"ghost\""},
        {R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "components": [{"type": "Probe",
            "fields": {"marker": {"object": "a"}}}]}]})",
         "/objects/1/components/0/fields/marker: object \"a\" has no Marker component"},
        {obj + R"({"prefab": {"template": "nowhere"}})" + end,
         "/fields/prefab: no asset with key \"nowhere\""},
        {obj + R"({"prefab": {"template": "tuning"}})" + end,
         "/fields/prefab: asset \"tuning\" is of type \"SceneTuningSO\", expected \"template\""},
        {obj + R"({"prefab": {"template": "bad"}})" + end,
         "/fields/prefab: template \"bad\" failed to load: data/templates/bad.json: /template/tag: "
         "unknown tag \"Nowhere\""},
        {obj + R"({"tuning": {"asset": "nowhere"}})" + end,
         "/fields/tuning: no asset with key \"nowhere\""},
        {obj + R"({"tuning": {"asset": "bullet"}})" + end,
         "/fields/tuning: asset \"bullet\" is of type \"template\", expected \"SceneTuningSO\""},
    };
    // Gives the running scene that has to outlast every failed load below.
    loadNow("boot");
    ff::Ref<ff::GameObject> old(world.find("Old"));
    for (const auto& c : cases) {
        // The same file is written anew for each case, so a failed load must leave nothing behind
        // that would answer the next request for "broken".
        write("scenes/broken.json", c.text);
        ff::Task<void> task = store->loadScene("broken");
        world.step();
        ASSERT_TRUE(task.failed()) << c.text;
        const std::string message = ff::log::describe(task.error());
        // The file name and the error are looked for separately and as parts of the message, so a
        // case may give just the end of a long path.
        EXPECT_NE(message.find("data/scenes/broken.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.error), std::string::npos)
            << "expected: " << c.error << "\ngot: " << message;
        // The new file is parsed in full before the old scene is touched, so a failure leaves both
        // the active scene's name and its objects as they were.
        EXPECT_EQ(world.activeScene().name, "boot");
        EXPECT_TRUE(old);
    }
}

TEST_F(SceneDataTest, AMalformedTemplateIsRejected) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({})", "data/templates/bad.json: missing \"template\""},
        {R"({"template": {"name": "T"}, "objects": []})",
         "data/templates/bad.json: /objects: unknown key"},
        {R"({"template": []})", "/template: expected an object, got an empty array"},
        {R"({"template": {"name": "T", "children": [{"name": "C", "survive": true}]}})",
         "/template/children/0/survive: \"survive\" is only allowed on top-level objects"},
    };
    for (const auto& c : cases) {
        write("templates/bad.json", c.text);
        try {
            // templateNow has no task to keep the error in, so it throws. ADD_FAILURE notes a text
            // that was accepted and goes on to the next case, where FAIL would end the test.
            store->templateNow("bad");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ff::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneDataTest, ReferencesToOtherFilesNeedAnAssetStore) {
    const std::string text =
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"prefab": {"template": "bullet"}}}]}]})";
    try {
        // "bullet" is in the catalogue and its file is valid, so the null store is the sole reason
        // for the error. A text without asset references can be parsed without a store, as the
        // registry test below does.
        ff::parseScene(ff::parseJson(text, "inline.json"), "inline.json", nullptr, world);
        FAIL() << "a template reference was accepted without a store to check it";
    } catch (const ff::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("inline.json: /objects/0/components/0/fields/prefab"),
                  std::string::npos)
            << e.what();
    }
}

// A world knows the types of its own registry only: one made from a copy of another's plus a
// type of its own shares nothing back, and a world made with none knows no type by name.
TEST(TypeRegistries, AWorldKnowsOnlyTheTypesOfItsOwnRegistry) {
    const auto markers = fftest::typesOf([](ff::TypeRegistry& types) {
        ff::registerComponent<Marker>(types, "Marker").field("n", &Marker::n);
    });
    // The order 5 and the speed field belong to this registry's entry for Mover. first is asked
    // about the same C++ type further down and must see neither.
    const auto more = fftest::typesFrom(*markers, [](ff::TypeRegistry& types) {
        ff::registerComponent<Mover>(types, "Mover").field("speed", &Mover::speed).order(5);
    });
    const ff::World first({}, markers);
    const ff::World second({}, more);
    const ff::World bare;
    // The doubled braces are fmt's way of writing a single literal one; just the "{}" inside the
    // quotes takes the type name.
    const auto parse = [](const ff::World& world, const char* type) {
        const std::string text = fmt::format(
            R"({{"objects": [{{"name": "A", "components": [{{"type": "{}"}}]}}]}})", type);
        return ff::parseScene(ff::parseJson(text, "inline.json"), "inline.json", nullptr, world);
    };
    EXPECT_NO_THROW(parse(second, "Marker"));
    EXPECT_NO_THROW(parse(second, "Mover"));
    const struct {
        const ff::World* world;
        const char* error;
    } unknown[] = {
        {&first, "inline.json: /objects/0/components/0/type: unknown component type \"Mover\" "
                 "(known: Marker)"},
        {&bare, "inline.json: /objects/0/components/0/type: unknown component type \"Mover\" "
                "(known: none)"},
    };
    for (const auto& c : unknown) {
        try {
            parse(*c.world, "Mover");
            ADD_FAILURE() << "accepted by a world without the type";
        } catch (const ff::DataError& e) {
            // The whole text is compared, including the list of known types: "Marker" from the
            // first registry, and "none" where nothing was registered.
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // Where it was never registered, the type has its C++ name, order 0 and no fields.
    const ff::ComponentType& unregistered = first.types().componentOf<Mover>();
    EXPECT_EQ(unregistered.name, "Mover");
    EXPECT_EQ(unregistered.executionOrder, 0);
    EXPECT_TRUE(unregistered.fields.empty());
    EXPECT_FALSE(static_cast<bool>(unregistered.create));
    EXPECT_EQ(second.types().componentOf<Mover>().executionOrder, 5);
    // Asked last, so it also shows that looking up Mover through first has not added a name to the
    // registry.
    EXPECT_EQ(markers->componentNames(), std::vector<std::string>{"Marker"});
}

}  // namespace
