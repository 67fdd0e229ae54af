// The asset store: when loads complete, instance sharing, how failed loads and bad catalogues
// are reported, resources, and the project settings file.
#include "engine/assets/asset_store.h"
#include "engine/assets/data_asset.h"
#include "engine/assets/project_settings.h"
#include "engine/core/log.h"
#include "tests/support/game_types.h"
#include "tests/support/own_data.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

// Decoded by hand rather than by named fields.
struct Words {
    // Filled from a bare JSON array of strings, with no field name around it.
    std::vector<std::string> words;
};

// Covers the kinds of field the tests need: numbers, a list, a template reference and a typed
// asset reference. A file may leave fields out; the resource test's base.json gives maxLevel
// alone.
struct Tuning {
    int maxLevel = 0;
    float speed = 0.0f;
    std::vector<std::string> names;
    ff::TemplateRef shot;
    // The type in the reference counts: badref.json names the key \"tuning\" here, and loading it
    // fails because that asset is a TuningSO and not a WordList.
    ff::AssetRef<Words> words;
};

// Never registered as an asset type.
struct Stranger {};

using fftest::writeFile;

// The test's asset types: a plain data asset and one with a decoder of its own.
void registerStoreTestTypes(ff::TypeRegistry& types) {
    // These names are the keys a file may use. The error for a misspelt key is expected to list
    // them in this order.
    ff::registerDataAsset<Tuning>(types, "TuningSO")
        .field("maxLevel", &Tuning::maxLevel)
        .field("speed", &Tuning::speed)
        .field("names", &Tuning::names)
        .field("shot", &Tuning::shot)
        .field("words", &Tuning::words);
    ff::registerAssetType<Words>(
        types, "WordList", [](const nlohmann::json& j, ff::FieldContext& ctx) {
            auto out = std::make_shared<Words>();
            // The context travels with the read, so a bad element is reported with its place: the
            // 3 in badwords.json is expected to appear as /1.
            ff::FieldCodec<std::vector<std::string>>::read(j, out->words, ctx);
            return out;
        });
}

// OwnData is a base class, so its folder exists before the world and the store are made and
// outlasts both of them.
class AssetStoreTest : public ::testing::Test, protected fftest::OwnData {
protected:
    AssetStoreTest() {
        // Good and bad entries stand side by side. The store can still be made, because the faults
        // lie in the files that entries point to, and those show when an entry is loaded.
        // \"missing\" names a file that is never written.
        write("catalog.json", R"({"assets": {
            "menu":     {"type": "scene",    "file": "scenes/menu.json"},
            "tuning":   {"type": "TuningSO", "file": "config/tuning.json"},
            "words":    {"type": "WordList", "file": "config/words.json"},
            "badwords": {"type": "WordList", "file": "config/badwords.json"},
            "typo":     {"type": "TuningSO", "file": "config/typo.json"},
            "badref":   {"type": "TuningSO", "file": "config/badref.json"},
            "shot":     {"type": "template", "file": "templates/shot.json"},
            "wrong":    {"type": "TuningSO", "file": "config/wrong.json"},
            "garbled":  {"type": "TuningSO", "file": "config/garbled.json"},
            "missing":  {"type": "TuningSO", "file": "config/missing.json"}}})");
        write("scenes/menu.json", R"({"objects": []})");
        write("config/tuning.json", R"({"maxLevel": 12, "speed": 2.5, "names": ["a", "b"],
            "shot": {"template": "shot"}, "words": {"asset": "words"}})");
        write("config/badref.json", R"({"words": {"asset": "tuning"}})");
        write("templates/shot.json", R"({"template": {"name": "Shot"}})");
        write("config/words.json", R"(["alpha", "beta"])");
        write("config/badwords.json", R"(["alpha", 3])");
        write("config/typo.json", R"({"maxLevle": 12})");
        write("config/wrong.json", R"({"maxLevel": "twelve"})");
        write("config/garbled.json", "{\"maxLevel\": 12,\n}");
        // Reachable from the data directory by "..", which no key or path may use.
        writeFile(dir / "secret.json", R"({"maxLevel": 99})");
    }

    // Made on first use, so a test can replace catalog.json beforehand, or build stores of its own
    // without this one. Later calls return the same store, which the tests for shared instances
    // rely on.
    ff::AssetStore& store() {
        if (!store_) store_ = std::make_unique<ff::AssetStore>(world, data());
        return *store_;
    }

    // A load that must fail: not inside the call, but after one frame.
    template <typename T>
    std::string failureOf(const std::string& key) {
        // The errors arrive through the task: the call returns a task that is not done, and the
        // failure shows after the next step.
        ff::Task<std::shared_ptr<const T>> task = store().template load<T>(key);
        EXPECT_FALSE(task.done()) << key;
        world.step();
        EXPECT_TRUE(task.failed()) << key;
        // If the load succeeded after all, the empty string also makes the caller's search for the
        // expected words fail.
        return task.failed() ? ff::log::describe(task.error()) : "";
    }

    static ff::ProjectSettings settings() {
        ff::ProjectSettings s;
        // The store checks this list against the catalogue, so a catalogue that is to be accepted
        // must hold \"menu\" as a scene.
        s.scenes = {"menu"};
        return s;
    }

    ff::World world{settings(), fftest::typesOf(registerStoreTestTypes)};
    std::unique_ptr<ff::AssetStore> store_;  // goes before the world
};

TEST_F(AssetStoreTest, ALoadCompletesInTheRoutinePhaseOfTheFrameAfterItsRequest) {
    ff::AssetStore& assets = store();  // subscribed first: the probes below see its work
    // Empty means that no load has been requested in this round, which is how the probe chooses
    // between requesting and watching.
    std::optional<ff::Task<std::shared_ptr<const Tuning>>> task;
    std::string requestIn;
    std::uint64_t requestedAt = 0;
    std::string firstSeenDone;
    // Notes the frame number along with the task, so that completion can be given as a distance
    // from the request. The check inside shows that even an asset already in memory is not handed
    // over within the call.
    const auto request = [&] {
        requestedAt = world.time().frameCount;
        task = assets.load<Tuning>("tuning");
        EXPECT_FALSE(task->done()) << "completed inside the call, requested " << requestIn;
    };
    // Runs in three phases of each frame. In the phase named by requestIn it makes the request;
    // after that it records the first phase in which the task is seen done, and later sightings do
    // not overwrite it.
    const auto probe = [&](const std::string& phase) {
        if (!task && requestIn == phase) {
            request();
        } else if (task && task->done() && firstSeenDone.empty()) {
            firstSeenDone =
                phase + " of frame +" + std::to_string(world.time().frameCount - requestedAt);
        }
    };
    world.phases().frameStart.subscribe([&] { probe("frame start"); });
    world.phases().routines.subscribe([&] { probe("routine phase"); });
    world.phases().afterLateStep.subscribe([&] { probe("late step"); });

    // The first request reads the file; the later ones find it loaded and still wait a frame.
    for (const char* when : {"before the first frame", "frame start", "routine phase", "late step",
                             "between frames"}) {
        task.reset();
        firstSeenDone.clear();
        requestIn = when;
        // These two rounds request from outside a step, where no probe runs. The frame count is
        // then that of the last finished frame, so the next step is frame +1.
        if (requestIn.starts_with("before") || requestIn.starts_with("between")) request();
        // One step reaches the phase that makes the request and the next completes it. The third
        // leaves room for a late completion to show up as a wrong frame number rather than as no
        // completion at all.
        for (int i = 0; i < 3; ++i) world.step();
        EXPECT_EQ(firstSeenDone, "routine phase of frame +1") << "requested " << when;
        ASSERT_TRUE(task && task->done() && !task->failed()) << when;
    }
}

TEST_F(AssetStoreTest, TheSameKeyGivesTheSameInstance) {
    ff::Task<std::shared_ptr<const Tuning>> first = store().load<Tuning>("tuning");
    // Asked for while the first load is still pending, so both requests must end in one shared
    // object. The request after the step covers the case where the asset is already loaded.
    ff::Task<std::shared_ptr<const Tuning>> sameFrame = store().load<Tuning>("tuning");
    world.step();
    ff::Task<std::shared_ptr<const Tuning>> later = store().load<Tuning>("tuning");
    world.step();
    ASSERT_TRUE(first.done() && sameFrame.done() && later.done());
    const std::shared_ptr<const Tuning>& tuning = first.result();
    // Compares the shared pointers, so an equal copy would not pass.
    EXPECT_EQ(sameFrame.result(), tuning);
    EXPECT_EQ(later.result(), tuning);
    EXPECT_EQ(tuning->maxLevel, 12);
    EXPECT_EQ(tuning->speed, 2.5f);
    EXPECT_EQ(tuning->names, (std::vector<std::string>{"a", "b"}));
    // The reference inside the decoded asset leads to the same template object that the store
    // returns for the key \"shot\".
    EXPECT_EQ(tuning->shot.get(), store().templateNow("shot"));
    EXPECT_EQ(tuning->words.key(), "words");

    // The list is loaded here under its own key and type to check its contents; the reference
    // above was compared by key alone.
    ff::Task<std::shared_ptr<const Words>> words = store().load<Words>("words");
    world.step();
    EXPECT_EQ(words.result()->words, (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(AssetStoreTest, AFailedLoadSaysWhatWentWrong) {
    const struct {
        // Wrapped in a function so that rows loading different types fit in one table, and so that
        // a load starts only when the loop reaches its row.
        std::function<std::string()> load;
        std::vector<std::string> mentions;
    } cases[] = {
        {[&] { return failureOf<Tuning>("nope"); },
         {"no asset with key \"nope\" in data/catalog.json"}},
        // Keys are never paths: this is only a key the catalogue does not hold.
        {[&] { return failureOf<Tuning>("../secret.json"); },
         {"no asset with key \"../secret.json\""}},
        {[&] { return failureOf<Tuning>("../../etc/passwd"); },
         {"no asset with key \"../../etc/passwd\""}},
        {[&] { return failureOf<Tuning>("words"); },
         {"asset \"words\" is of type \"WordList\", expected \"TuningSO\""}},
        {[&] { return failureOf<Tuning>("typo"); },
         {"data/config/typo.json: /maxLevle: unknown TuningSO field \"maxLevle\" (known: maxLevel, "
          "speed, names,"}},
        {[&] { return failureOf<Tuning>("badref"); },
         {"data/config/badref.json: /words: asset \"tuning\" is of type \"TuningSO\", expected "
          "\"WordList\""}},
        {[&] { return failureOf<Tuning>("wrong"); },
         {"data/config/wrong.json: /maxLevel: expected an integer, got a string"}},
        {[&] { return failureOf<Tuning>("garbled"); },
         {"data/config/garbled.json: invalid JSON", "line 2, column 1"}},
        {[&] { return failureOf<Tuning>("missing"); }, {"data/config/missing.json: no such file"}},
        {[&] { return failureOf<Words>("badwords"); },
         {"data/config/badwords.json: /1: expected a string, got a number (3)"}},
        {[&] { return failureOf<Stranger>("tuning"); }, {"no asset type is registered"}},
    };
    for (const auto& c : cases) {
        const std::string message = c.load();
        // All parts must occur in the message, in any order, so text between them, such as the
        // parser's own wording, is left open.
        for (const std::string& part : c.mentions)
            EXPECT_NE(message.find(part), std::string::npos)
                << "expected: " << part << "\ngot: " << message;
    }
    // A failure is not remembered: a fixed file loads.
    write("config/wrong.json", R"({"maxLevel": 3})");
    // The same store and key failed a moment ago. Had the failure been kept, this load would give
    // the old error and not 3.
    ff::Task<std::shared_ptr<const Tuning>> fixed = store().load<Tuning>("wrong");
    world.step();
    EXPECT_EQ(fixed.result()->maxLevel, 3);
}

TEST_F(AssetStoreTest, ABadCatalogueIsRejectedWhenTheStoreIsMade) {
    // The paths in the expected errors say where in the catalogue the fault lies; /assets/x/1/type
    // is the second entry listed under x. The cut-off text is 12 characters long, so its parse
    // error is at column 13, just past the end. Many rows lack \"menu\" and still expect their own
    // error, so faulty entries are reported before the scene list is checked.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"assets": {"x": {"type": "TuningSO", "file": "../secret.json"}}})",
         "data/catalog.json: /assets/x/file: \"../secret.json\" must stay inside the data "
         "directory"},
        {R"({"assets": {"x": {"type": "TuningSO", "file": "config/../../secret.json"}}})",
         "/assets/x/file: \"config/../../secret.json\" must stay inside the data directory"},
        {R"({"assets": {"x": {"type": "TuningSO", "file": "/etc/passwd"}}})",
         "/assets/x/file: \"/etc/passwd\" must be a path relative to the data directory"},
        {R"({"assets": {"x": {"type": "TuningSO", "file": ""}}})",
         "/assets/x/file: expected a file path"},
        {R"({"assets": {"x": {"type": "Nope", "file": "x.json"}}})",
         "/assets/x/type: unknown asset type \"Nope\""},
        {R"({"assets": {"x": {"type": "TuningSO"}}})", "/assets/x: missing \"file\""},
        {R"({"assets": {"x": {"file": "x.json"}}})", "/assets/x: missing \"type\""},
        {R"({"assets": {"x": {"type": "TuningSO", "file": "x.json", "size": 3}}})",
         "/assets/x/size: unknown key"},
        {R"({"assets": {"x": 3}})", "/assets/x: expected an object, got a number (3)"},
        {R"({"assets": []})", "/assets: expected an object of assets by key, got an empty array"},
        {R"({"assets": {}, "extra": 1})",
         "data/catalog.json: /extra: unknown key \"extra\" (known: assets)"},
        {R"({})", "data/catalog.json: missing \"assets\""},
        {R"({"assets": {)", "data/catalog.json: invalid JSON: parse error at line 1, column 13"},
        // The project lists "menu" as a scene, so the catalogue must hold it as one.
        {R"({"assets": {}})",
         "the project's scene list names \"menu\": no asset with key \"menu\""},
        {R"({"assets": {"menu": {"type": "TuningSO", "file": "x.json"}}})",
         "asset \"menu\" is of type \"TuningSO\", expected \"scene\""},
        // One key may name several assets, but only one of each type.
        {R"({"assets": {"x": [{"type": "TuningSO", "file": "a.json"},
                              {"type": "TuningSO", "file": "b.json"}]}})",
         "/assets/x/1/type: \"x\" already names an asset of type \"TuningSO\""},
        {R"({"assets": {"x": []}})", "/assets/x: expected at least one entry"},
        {R"({"assets": {"x": [{"type": "TuningSO"}]}})", "/assets/x/0: missing \"file\""},
    };
    for (const auto& c : cases) {
        write("catalog.json", c.text);
        try {
            // Builds a separate store for each text on the fixture's one world. The constructor
            // must throw, and the world must remain usable for the next attempt.
            ff::AssetStore rejected(world, data());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ff::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << "expected: " << c.error << "\ngot: " << e.what();
        }
    }
    // Without a catalogue file the constructor throws as well; it does not start with an empty
    // catalogue.
    std::filesystem::remove(data() / "catalog.json");
    EXPECT_THROW(ff::AssetStore missingCatalogue(world, data()), ff::DataError);
}

TEST_F(AssetStoreTest, TheCatalogueAnswersWhatItHolds) {
    EXPECT_TRUE(store().contains("tuning"));
    // Asking about a key that is not held is no error: contains answers false and typesOf gives an
    // empty list.
    EXPECT_FALSE(store().contains("../secret.json"));
    EXPECT_EQ(store().typesOf("words"), std::vector<std::string>{"WordList"});
    EXPECT_TRUE(store().typesOf("nope").empty());
}

TEST_F(AssetStoreTest, OneKeyCanNameAssetsOfDifferentTypes) {
    // Must come before the first call to store(), which reads the catalogue. The scene entry stays
    // because the project's scene list names \"menu\".
    write("catalog.json", R"({"assets": {
        "menu": [{"type": "scene", "file": "scenes/menu.json"},
                 {"type": "WordList", "file": "config/words.json"}]}})");
    EXPECT_EQ(store().typesOf("menu"), (std::vector<std::string>{"scene", "WordList"}));
    // The type asked for selects the entry: this takes the word list, and loadScene takes the
    // scene under the same key. Both finish in the one step below.
    auto words = store().load<Words>("menu");
    ff::Task<void> scene = store().loadScene("menu");
    world.step();
    ASSERT_TRUE(words.done() && !words.failed());
    EXPECT_EQ(words.result()->words, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_TRUE(scene.done() && !scene.failed());
    EXPECT_EQ(world.activeScene().name, "menu");
    // Gives the reason as text instead of failing a load, and names the types the key does hold,
    // in catalogue order.
    EXPECT_EQ(store().keyProblem("menu", "TuningSO"),
              "asset \"menu\" is of type \"scene\", \"WordList\", expected \"TuningSO\"");
}

TEST_F(AssetStoreTest, ResourcesLoadAtOnceFromTheResourcesFolder) {
    write("resources/tuning/base.json", R"({"maxLevel": 4})");
    // No task and no step: the result is there when the call returns, and the path needs no
    // catalogue entry.
    const std::shared_ptr<const Tuning> base = store().loadResource<Tuning>("tuning/base.json");
    EXPECT_EQ(base->maxLevel, 4);
    // A different spelling of the same path gives the same instance, so the path must be
    // normalised before loaded resources are looked up.
    EXPECT_EQ(store().loadResource<Tuning>("tuning/./base.json"), base);

    // These errors are thrown straight from the call. The first row names a file that exists
    // inside the data folder, yet the limit is the resources folder. The last row depends on
    // base.json having been loaded as a TuningSO above: the loaded instance keeps its type.
    const struct {
        std::function<void()> load;
        std::string error;
    } cases[] = {
        {[&] { store().loadResource<Tuning>("../catalog.json"); },
         "\"../catalog.json\" must stay inside the resources folder"},
        {[&] { store().loadResource<Tuning>("../../secret.json"); },
         "must stay inside the resources folder"},
        {[&] { store().loadResource<Tuning>("/etc/passwd"); },
         "\"/etc/passwd\" must be a path relative to the resources folder"},
        {[&] { store().loadResource<Tuning>("nope.json"); },
         "data/resources/nope.json: no such file"},
        {[&] { store().loadResource<Words>("tuning/base.json"); },
         "data/resources/tuning/base.json: already loaded as \"TuningSO\", asked for \"WordList\""},
    };
    for (const auto& c : cases) {
        try {
            c.load();
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // rows still run.
            ADD_FAILURE() << "loaded; expected: " << c.error;
        } catch (const ff::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << "expected: " << c.error << "\ngot: " << e.what();
        }
    }
}

TEST_F(AssetStoreTest, ProjectSettingsAreReadFromProjectJson) {
    write("project.json", R"({"tags": ["Player", "Enemy"], "scenes": ["menu", "arena"]})");
    const ff::ProjectSettings settings = ff::loadProjectSettings(data());
    // The file lists two tags and the result has three: \"Untagged\" is put in front.
    EXPECT_EQ(settings.tags, (std::vector<std::string>{"Untagged", "Player", "Enemy"}));
    EXPECT_EQ(settings.scenes, (std::vector<std::string>{"menu", "arena"}));

    // Positions count from 0, so the repeated \"Player\" is reported at /tags/2, where it occurs
    // the second time, and not at its first place.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"tags": "Player"})", "data/project.json: /tags: expected an array, got a string"},
        {R"({"tags": ["Player", 3]})",
         "data/project.json: /tags/1: expected a string, got a number (3)"},
        {R"({"tags": ["Player", "Enemy", "Player"]})", "/tags/2: \"Player\" is listed twice"},
        {R"({"scenes": [""]})", "/scenes/0: expected a non-empty name"},
        {R"({"tags": [], "levels": []})", "/levels: unknown key \"levels\" (known: tags, scenes)"},
        {R"({"tags": [})", "data/project.json: invalid JSON"},
    };
    for (const auto& c : cases) {
        write("project.json", c.text);
        try {
            ff::loadProjectSettings(data());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ff::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << "expected: " << c.error << "\ngot: " << e.what();
        }
    }
    std::filesystem::remove(data() / "project.json");
    // A missing project.json is an error too and does not fall back to default settings.
    EXPECT_THROW(ff::loadProjectSettings(data()), ff::DataError);
}

}  // namespace
