// The data the game ships, through the real asset store: every catalogued asset loads as its
// type and each key is catalogued once, every round up to the last has its table, the master
// canvas holds each control the game looks up by name exactly once, every mini-game scene
// comes up through the boot behind its start screen with its countdown shown on the canvas, and
// the red-light field, its crowd template and the warden's turns keep what that game relies on.
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/scene_data.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/graphics.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/camera.h"
#include "game/monetize/ad_network_settings.h"
#include "game/shell/config.h"
#include "game/shell/data_problem.h"
#include "game/shell/game_initer.h"
#include "game/shell/level_manager.h"
#include "game/shell/time_manager.h"
#include "game/store/store_items.h"
#include "game/ui/ui_manager.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

using fivefold::UIManager;
using nlohmann::json;

// The two places that need the catalogue's raw JSON read it from this directory themselves instead
// of asking the asset store.
const std::filesystem::path kData = FIVEFOLD_DATA_DIR;

// The names the game looks its controls up by, per kind: the scene-file type of the kind's
// component and the names.
struct Kind {
    // Compared for exact equality with the component type names in the scene file. The boot test
    // also uses it as a key into its own map of registry lookups, where a kind without an entry
    // makes at() throw, so a new kind has to be added in both places.
    const char* componentType;
    std::vector<std::string> names;
};

// The one list behind two tests, which look for the same names first in the boot scene's data and
// then in the running registry. It is built on the first call and shared afterwards.
const std::vector<Kind>& lookedUp() {
    static const std::vector<Kind> kinds = {
        {"UIView",
         {"View - Loading", "View - Main Menu", "View - Store", "View - WoodenMan", "View - BuckleSugar",
          "View - tug-of-war", "View - GlassBridge", "View - SmashFangBao"}},
        {"Button",
         {"UIButton - Store_1", "UIButton - tap to start", "UIButton - RV CLAIM", "UIButton - Normal Claim",
          "UIButton - RV NEXT", "UIButton - Retry", "UIButton - Back", "UIButton - Buy", "UIButton - RV FREE",
          "UIButton - Remove", "UIButton - Use", "UIButton - Rv Tip"}},
        {"UIPopup", {"UIPopup - Victory", "UIPopup - Defeat"}},
        {"Image",
         {"Green Light", "Yellow Light", "Red Light", "progress target image", "SmashFangBao Pointer",
          "SmashFangBao Red zone", "SmashFangBao Shot - icon"}},
        {"Text",
         {"Start title", "Victory money", "Defeat money", "RV CLAIM +MONEY", "Normal Claim +MONEY",
          "ViewStoreMoneyText", "BugBtnMoneyText", fivefold::kLoadingScreen.label,
          fivefold::kStartScreen.label}},
    };
    return kinds;
}

// Looks at the object's own components and not at its children's. A component that is switched off
// still counts.
bool hasComponent(const ff::ObjectDesc& object, const std::string& type) {
    for (const ff::ComponentDesc& c : object.components)
        if (c.type->name == type) return true;
    return false;
}

// Depth first, parents before children, as the registry walks the canvas.
void visit(const ff::ObjectDesc& object, const std::function<void(const ff::ObjectDesc&)>& fn) {
    // Calling fn before going down into the children is what gives the order promised above. The
    // references it receives point into the description itself, so a caller may keep their
    // addresses for as long as that description lives.
    fn(object);
    for (const ff::ObjectDesc& child : object.children) visit(child, fn);
}

// How many objects at or below root carry a component of the type, by object name.
std::map<std::string, int> countByName(const ff::ObjectDesc& root, const std::string& type) {
    // A name that carries no such component gets no entry at all, so callers must read a missing
    // name as zero. Two objects of one name add up to 2, while one object with two components of
    // the type counts once.
    std::map<std::string, int> counts;
    visit(root, [&](const ff::ObjectDesc& o) {
        if (hasComponent(o, type)) ++counts[o.name];
    });
    return counts;
}

// The first object of that name at or below the roots, depth first; null when there is none.
const ff::ObjectDesc* findNamed(const std::vector<ff::ObjectDesc>& roots, const std::string& name) {
    const ff::ObjectDesc* found = nullptr;
    for (const ff::ObjectDesc& root : roots)
        visit(root, [&](const ff::ObjectDesc& o) {
            // The walk cannot be stopped early, so the test for an earlier find is what keeps the
            // first match; without it the last object of that name would win.
            if (!found && o.name == name) found = &o;
        });
    return found;
}

// Collects pointers into roots, in depth-first order, and gives an empty vector when nothing
// carries the tag. The roots must outlive the result.
std::vector<const ff::ObjectDesc*> withTag(const std::vector<ff::ObjectDesc>& roots, const std::string& tag) {
    std::vector<const ff::ObjectDesc*> tagged;
    for (const ff::ObjectDesc& root : roots)
        visit(root, [&](const ff::ObjectDesc& o) {
            if (o.tag == tag) tagged.push_back(&o);
        });
    return tagged;
}

// Gives the first component of the type on the object itself, or null. The pointer leads into the
// object's description and lasts no longer than it does.
const ff::ComponentDesc* componentOf(const ff::ObjectDesc& object, const std::string& type) {
    for (const ff::ComponentDesc& c : object.components)
        if (c.type->name == type) return &c;
    return nullptr;
}

// The object's box trigger volume, the kind the field's lines and walls are made of.
const ff::ComponentDesc* boxTrigger(const ff::ObjectDesc& object) {
    // A box whose fields leave out isTrigger is taken as solid and passed over, so an object with
    // a solid box and a trigger box yields the trigger.
    for (const ff::ComponentDesc& c : object.components)
        if (c.type->name == "BoxCollider" && c.fields.value("isTrigger", false)) return &c;
    return nullptr;
}

// A float pair of a box collider's fields, [x, y, z], with the engine's default when unset.
float axisOf(const ff::ComponentDesc& box, const char* field, int axis, float unset) {
    // Axis 0 is x, 1 is y and 2 is z. The unset value stands in when the whole field is absent,
    // not when a single element is, so a field that is present must hold its three numbers.
    return box.fields.contains(field) ? box.fields[field][axis].get<float>() : unset;
}

// The red-light runners' spawn line and the x range the crowd is placed across.
constexpr float kSpawnLineZ = -22.6f;
// Used as a distance to either side of x = 0, so the crowd's range runs from -50 to 50.
constexpr float kOutermostSpawnX = 50.0f;

class ShippedData : public fftest::ShellWorld {
protected:
    // Opening the world in the constructor means it exists before any SetUp runs. The derived
    // fixtures rely on this: their SetUp loads assets or sets the screen size at once and does not
    // call a base SetUp.
    ShippedData() { open(fftest::WorldParts().shippedData()); }

    // The asset, once its load has completed in a later frame; null (with a failure) otherwise.
    template <typename T>
    std::shared_ptr<const T> load(const std::string& key) {
        // Asset loads finish in a later frame, so this starts the task, steps the world until the
        // task is done, and asks for the result only after ruling out an unfinished and a failed
        // load. Both of those record a failure here, which leaves callers with just the null to
        // handle.
        ff::Task<std::shared_ptr<const T>> task = assets->load<T>(key);
        // The task is checked before each step, so one that is already done costs no frame. After
        // three frames without completion the load is given up as stuck.
        for (int i = 0; i < 3 && !task.done(); ++i) steps(1);
        if (!task.done()) {
            ADD_FAILURE() << key << ": the load never completed";
            return nullptr;
        }
        if (task.failed()) {
            ADD_FAILURE() << key << ": " << ff::log::describe(task.error());
            return nullptr;
        }
        return task.result();
    }

    // Whether the key loads as the C++ type of the catalogue's type name; none for a type
    // name this test does not know.
    std::optional<bool> loadAs(const std::string& type, const std::string& key) {
        // Each line ties a type name from the catalogue to the C++ type it must load as. False
        // means that the load was tried and that load() has already recorded why it failed; an
        // empty optional means that no line matched.
        if (type == "scene") return load<ff::SceneData>(key) != nullptr;
        if (type == "template") return load<ff::Template>(key) != nullptr;
        if (type == "audio") return load<ff::AudioClip>(key) != nullptr;
        if (type == "animator") return load<ff::AnimatorController>(key) != nullptr;
        if (type == "timeline") return load<ff::Timeline>(key) != nullptr;
        if (type == "ConfigTableSO") return load<fivefold::ConfigTableSO>(key) != nullptr;
        if (type == "GameMaxLevelSO") return load<fivefold::GameMaxLevelSO>(key) != nullptr;
        if (type == "StoreItemListSO") return load<fivefold::StoreItemListSO>(key) != nullptr;
        if (type == "AdNetworkSettings") return load<fivefold::AdNetworkSettings>(key) != nullptr;
        return std::nullopt;
    }

    static json catalogue() {
        // Returned by value, so the "assets" part is copied out before the parsed document around
        // it is destroyed. Malformed JSON throws, which fails the calling test.
        return json::parse(ff::readTextFile(kData / "catalog.json", "data/catalog.json"))["assets"];
    }

    // Searches the roots alone, not their children. The reference leads into boot, so the caller
    // has to hold on to the loaded scene while using it. A missing canvas throws, because the
    // tests that ask for it have nothing to check without it.
    const ff::ObjectDesc& masterCanvas(const ff::SceneData& boot) {
        for (const ff::ObjectDesc& root : boot.roots)
            if (root.name == fivefold::kMasterCanvas) return root;
        throw std::runtime_error("the boot scene has no master canvas");
    }
};

TEST_F(ShippedData, EveryCatalogueEntryLoadsAsItsType) {
    const json assetsByKey = catalogue();
    for (const auto& [key, entry] : assetsByKey.items()) {
        // A key may stand for more than one type, and each of them is loaded in its own right.
        for (const std::string& type : assets->typesOf(key)) {
            const std::optional<bool> loaded = loadAs(type, key);
            // An unknown type fails the test instead of being skipped, so a new kind of asset
            // cannot enter the catalogue without being loaded here.
            if (!loaded)
                ADD_FAILURE() << key << ": no loader here for the asset type \"" << type
                              << "\"; add the type to ShippedData::loadAs";
            else
                EXPECT_TRUE(*loaded) << key << " as " << type;
        }
    }
}

TEST_F(ShippedData, TheCatalogueNamesEachKeyOnce) {
    // A repeated key would silently replace the earlier entry.
    std::multiset<std::string> keys;
    // The parser reports keys while it reads, before repeated ones merge in the finished object.
    // Depth tells the levels apart: "assets" arrives at depth 1, an asset key such as
    // "GlassPaneLeft" at depth 2, and its "file" at depth 3. Returning true keeps what was parsed.
    const auto collect = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 2) keys.insert(parsed.get<std::string>());
        return true;
    };
    const json catalogue = json::parse(ff::readTextFile(kData / "catalog.json", "data/catalog.json"), collect);
    ASSERT_TRUE(catalogue.is_object());
    // With no keys collected the loop below would check nothing and pass, for instance if the
    // catalogue gained another level of nesting and its asset keys moved to a different depth.
    ASSERT_FALSE(keys.empty());
    for (const std::string& key : keys) EXPECT_EQ(keys.count(key), 1u) << key;
}

TEST_F(ShippedData, EveryRoundUpToTheLastHasItsTable) {
    const auto last = load<fivefold::GameMaxLevelSO>("GameMaxLevelSO");
    ASSERT_TRUE(last);
    EXPECT_GT(last->GameMaxLevel, 1) << "later rounds are meant to be harder";
    // Rounds count from 1 and the last one is included, so a maximum of 3 needs the tables of
    // rounds 1, 2 and 3.
    for (int round = 1; round <= last->GameMaxLevel; ++round) {
        const auto table = load<fivefold::ConfigTableSO>(fivefold::RoundKey(round));
        ASSERT_TRUE(table) << round;
        // The effects the popups and the ray gun copy.
        EXPECT_TRUE(table->victoryParticleTemplate) << round;
        EXPECT_TRUE(table->rayParticleTemplate) << round;
        EXPECT_TRUE(table->bloodParticleTemplate) << round;
    }
}

TEST_F(ShippedData, TheMasterCanvasHoldsEveryControlLookedUpByNameExactlyOnce) {
    const auto boot = load<ff::SceneData>("Boot");
    ASSERT_TRUE(boot);
    const ff::ObjectDesc& canvas = masterCanvas(*boot);
    for (const Kind& kind : lookedUp()) {
        // Counting per component type keeps the kinds apart, so an Image and a Text may share a
        // name without being taken for duplicates. Controls outside the master canvas are not
        // counted.
        const std::map<std::string, int> counts = countByName(canvas, kind.componentType);
        for (const std::string& name : kind.names) {
            auto it = counts.find(name);
            // A missing control shows up as 0 and a doubled one as 2 or more; either fails with
            // the same message, which names the kind and the control.
            EXPECT_EQ(it == counts.end() ? 0 : it->second, 1) << kind.componentType << " \"" << name << "\"";
        }
    }
}

TEST_F(ShippedData, TheManagersAndTheCanvasOutliveTheBootSceneAndItsCameraDoesNot) {
    const auto boot = load<ff::SceneData>("Boot");
    ASSERT_TRUE(boot);
    std::set<std::string> surviving;
    for (const ff::ObjectDesc& root : boot->roots) {
        // The flag is read on roots, but the whole tree below a surviving root is searched, since
        // a camera deep inside it would outlive the boot scene as well.
        if (!root.survive) continue;
        // The names are compared as a complete set at the end, so a root that newly survives fails
        // the test just as one that no longer does. Adding a surviving root means adding its name
        // there.
        surviving.insert(root.name);
        visit(root, [&](const ff::ObjectDesc& o) {
            const ff::ComponentDesc* camera = componentOf(o, "Camera");
            EXPECT_TRUE(!camera || camera->fields.value("overlay", false))
                << o.name << ": a surviving camera other than an overlay would meet each game's own main camera";
        });
    }
    // The store's preview character and its overlay camera too: the store opens from every game's
    // start screen.
    EXPECT_EQ(surviving, (std::set<std::string>{"Managers", fivefold::kMasterCanvas, "Store Env Character",
                                                "Store Preview Camera"}));
}

TEST_F(ShippedData, TheStorePreviewHasOneHiddenHatPerCatalogueItemNamedLikeIt) {
    const auto boot = load<ff::SceneData>("Boot");
    ASSERT_TRUE(boot);
    // Searched among the roots alone, since the preview has to be a root of its own to outlive the
    // boot scene.
    const auto preview = std::find_if(boot->roots.begin(), boot->roots.end(),
                                      [](const ff::ObjectDesc& root) { return root.name == "Store Env Character"; });
    ASSERT_NE(preview, boot->roots.end());
    const ff::ObjectDesc* anchor = findNamed(preview->children, "Hat Anchor");
    ASSERT_TRUE(anchor) << "data/scenes/boot.json: the store's preview character has no hat anchor";
    EXPECT_EQ(anchor->tag, "Untagged") << "neither the player's dressing nor the crowd's may find the preview";
    std::vector<std::string> hats;
    for (const ff::ObjectDesc& hat : anchor->children) {
        // Must hold before components[0] is read below. A hat with a second component, such as a
        // collider, stops the test here.
        ASSERT_EQ(hat.components.size(), 1u) << hat.name;
        EXPECT_EQ(hat.components[0].type->name, "MeshRenderer") << hat.name;
        EXPECT_FALSE(hat.components[0].enabled) << hat.name << ": the preview shows only the chosen hat";
        hats.push_back(hat.name);
    }
    std::vector<std::string> catalogue;
    for (const fivefold::StoreItem& item : load<fivefold::StoreItemListSO>("Hats")->storeItemHome.at(0).storeItemList)
        catalogue.push_back(item.Sprite);
    // Compared as vectors, so the order of the hats must match the catalogue's as well as their
    // names, and a hat too many or too few fails too. The red-light anchors are compared as sets,
    // where order does not matter.
    EXPECT_EQ(hats, catalogue);
}

// The store's pages are a setting of its view, not counted from the catalogue: a catalogue
// that outgrows them would leave hats no drag reaches.
TEST_F(ShippedData, TheStoreHasAPageForEveryRowBoxTheCatalogueFills) {
    const auto boot = load<ff::SceneData>("Boot");
    ASSERT_TRUE(boot);
    const ff::ObjectDesc* pages = findNamed(boot->roots, "Store Tiles");
    ASSERT_TRUE(pages);
    const ff::ComponentDesc* pager = componentOf(*pages, "ScrollRect_AutoAdsorption");
    ASSERT_TRUE(pager) << "data/scenes/boot.json: \"Store Tiles\" has no paged view";
    const std::size_t hats = load<fivefold::StoreItemListSO>("Hats")->storeItemHome.at(0).storeItemList.size();
    // Rounds up to whole boxes of six: 12 hats give 17 / 6 = 2, and 13 give 18 / 6 = 3.
    const std::size_t rowBoxes = (hats + 5) / 6;
    // A view without a totalPage reads as 0 pages and so fails as soon as the catalogue holds one
    // hat.
    EXPECT_EQ(pager->fields.value("totalPage", 0), static_cast<int>(rowBoxes))
        << "data/scenes/boot.json: the store's totalPage must be the " << rowBoxes
        << " row boxes of six that the " << hats << " hats of data/store/hats.json fill";
}

// The interstitials share the network's callbacks and are told apart by id; every id is the
// deployment's test id, and no scene holds the account key.
TEST_F(ShippedData, TheAdAdapterHasDistinctAdUnitIdsAndNoKey) {
    const auto boot = load<ff::SceneData>("Boot");
    ASSERT_TRUE(boot);
    const ff::ObjectDesc* holder = findNamed(boot->roots, "MediationAd");
    ASSERT_TRUE(holder) << "data/scenes/boot.json: no \"MediationAd\" among the managers";
    const ff::ComponentDesc* adapter = componentOf(*holder, "MediationAd");
    ASSERT_TRUE(adapter);
    std::set<std::string> ids;
    int count = 0;
    // Picks the ids by the ending of the field name, so an ad unit added later under the same
    // naming is covered without a change here. The set drops repeated values while the counter
    // does not: three fields holding two different ids give 2 against 3.
    for (const auto& [field, value] : adapter->fields.items())
        if (field.ends_with("AdUnitId")) {
            ++count;
            ids.insert(value.get<std::string>());
        }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(count)) << "data/scenes/boot.json: two MediationAd ids are the same";
    EXPECT_FALSE(adapter->fields.contains("sdkKey")) << "the key is a deployment setting, never scene data";
}

TEST_F(ShippedData, EachGameSceneHasOneCountdownShownOnTheCanvasAndItsOwnCameraAndLight) {
    const auto boot = load<ff::SceneData>("Boot");
    ASSERT_TRUE(boot);
    // The countdown component lives in the game's scene, but the label it writes to lives on the
    // canvas of the boot scene, so the labels are counted there once and each scene's countdown is
    // matched against them.
    const std::map<std::string, int> labels = countByName(masterCanvas(*boot), "Text");
    for (const char* key : fivefold::kSceneCycle) {
        const auto game = load<ff::SceneData>(key);
        ASSERT_TRUE(game) << key;
        std::vector<const ff::ComponentDesc*> countdowns;
        int mainCameras = 0, lights = 0;
        for (const ff::ObjectDesc& root : game->roots)
            visit(root, [&](const ff::ObjectDesc& o) {
                // Goes through all components instead of using componentOf, which would stop at
                // the first and miss a second countdown on the same object.
                for (const ff::ComponentDesc& c : o.components)
                    if (c.type->name == "TimeManager") countdowns.push_back(&c);
                if (o.tag == "MainCamera" && hasComponent(o, "Camera")) ++mainCameras;
                if (o.tag == "Directional Light" && hasComponent(o, "DirectionalLight")) ++lights;
            });
        EXPECT_EQ(mainCameras, 1) << key;
        EXPECT_EQ(lights, 1) << key;
        // The camera and light counts above are mere expectations, so both get reported; this one
        // has to stop the test, because front() is read next.
        ASSERT_EQ(countdowns.size(), 1u) << key;
        const json& fields = countdowns.front()->fields;
        const std::string label = fields.value("textObjName", "");
        auto found = labels.find(label);
        EXPECT_EQ(found == labels.end() ? 0 : found->second, 1) << key << ": label \"" << label << "\"";
        // A countdown that leaves the flag out counts as not holding time still, so each scene has
        // to set it explicitly.
        EXPECT_TRUE(fields.value("isTimeScene0", false)) << key << ": nothing may move before the start tap";
    }
}

// Through the boot routine into one game, the way a player's first run goes.
struct GameStart {
    // Serves both as the scene name saved before the boot and as the active scene expected after
    // it, and it names the test case too.
    const char* scene;
    const char* countdownText;
};
// GoogleTest finds this function through the type's namespace and prints the scene name in its
// messages; without it a parameter would appear as raw bytes.
void PrintTo(const GameStart& game, std::ostream* out) { *out << game.scene; }

class ShippedBoot : public ShippedData {
protected:
    void bootInto(const std::string& scene, int round = 1) {
        // The round and the scene are saved before the boot scene loads, because the boot routine
        // opens the game that the save names.
        save->setInt("PlayingLevel", round);
        save->setString("PlayingSceneName", scene);
        (void)assets->loadScene("Boot");
        // Lets the loading view run its full time and adds half a second for the game's scene to
        // come up behind it. Dividing by 1000.0 keeps fractions: 1500 ms would give 1.5 + 0.5 = 2
        // s.
        advance(fivefold::GameIniter::kLoadingViewMilliseconds / 1000.0 + 0.5);
    }
    UIManager& ui() const { return UIManager::Instance(*world); }

    // Where a world point shows through the main camera, if it shows at all.
    std::optional<glm::vec2> onScreen(const glm::vec3& point, glm::vec2 screen) const {
        // The main camera is looked up on every call, since the boot replaces its own camera with
        // the game's.
        const ff::Camera* camera = ff::Camera::main(*world);
        if (!camera) return std::nullopt;
        const ff::ScreenPoint at = camera->worldToScreen(point, screen);
        const bool inside = at.position.x >= 0 && at.position.y >= 0 && at.position.x <= screen.x &&
                            at.position.y <= screen.y;
        // The position alone does not settle it, because a point behind the camera can still
        // project to coordinates within the screen. Points exactly on the edge count as shown.
        return at.inFront && inside ? std::optional(at.position) : std::nullopt;
    }
};

class ShippedGameStart : public ShippedBoot, public ::testing::WithParamInterface<GameStart> {};

TEST_P(ShippedGameStart, TheBootOpensTheGameHeldStillBehindItsStartScreen) {
    const GameStart& game = GetParam();
    bootInto(game.scene);
    // Stops the test if another scene came up, since everything below would then be checked
    // against the wrong game.
    ASSERT_EQ(world->activeScene().name, game.scene);
    EXPECT_EQ(world->timeScale(), 0.0f);
    EXPECT_TRUE(ui().uIViewDic.at("View - Main Menu")->isShown());
    EXPECT_FALSE(ui().uIViewDic.at("View - Loading")->gameObject().activeInHierarchy());
    const auto cameras = world->findAllWithTag("MainCamera");
    ASSERT_EQ(cameras.size(), 1u) << "the boot's camera went with the boot scene";
    EXPECT_TRUE(cameras.front()->getComponent<ff::Camera>());

    const auto* countdown = world->findObjectOfType<fivefold::TimeManager>();
    ASSERT_TRUE(countdown);
    // The same route as in the running game: the scene's countdown gives a name, and the registry
    // filled from the boot's canvas turns it into a label.
    const ff::UiLabel* label = UIManager::LookUp(ui().textLabelDic, countdown->textObjName);
    ASSERT_TRUE(label) << countdown->textObjName;
    EXPECT_EQ(label->text, game.countdownText);
    // The label sits on the game's own view, which the start button shows.
    const ff::GameObject* owner = &label->gameObject();
    while (owner && !owner->getComponent<ff::UiView>()) owner = owner->parent();
    // Null here means that the climb from the label passed the topmost parent without meeting a
    // view.
    ASSERT_TRUE(owner);
    EXPECT_FALSE(owner->activeInHierarchy()) << owner->name() << " waits for the start button";
}

TEST_P(ShippedGameStart, TheVictoryEffectBurstsInFrontOfTheGamesOwnCamera) {
    const GameStart& game = GetParam();
    bootInto(game.scene);
    ASSERT_EQ(world->activeScene().name, game.scene);
    // Called directly, so the effect is checked in each game without playing it to a win.
    ui().ShowVictoryParticle();
    const ff::GameObject* effect = world->find("FxConfetti");
    ASSERT_TRUE(effect);
    const glm::vec2 screen = ff::UiSystem::of(*world).screenSize();
    const std::optional<glm::vec2> at = onScreen(effect->transform().position(), screen);
    ASSERT_TRUE(at) << "the victory effect of " << game.scene << " bursts out of view";
    // Allows a quarter of the screen's width to either side of the centre, so on a width of 1080
    // anything from 270 to 810 passes. The height is held to nothing beyond being on screen.
    EXPECT_NEAR(at->x, screen.x / 2, screen.x / 4) << "and near the middle";
}

// Five games through the two tests above make ten cases. The last argument names each case after
// its scene, which works because the scene names differ and contain letters only, as GoogleTest
// requires of case names.
INSTANTIATE_TEST_SUITE_P(EveryGame, ShippedGameStart,
                         ::testing::Values(GameStart{"WoodenMan", "01:30"}, GameStart{"BuckleSugar", "01:00"},
                                           GameStart{"TugOfWar", "00:30"}, GameStart{"GlassBridge", "01:00"},
                                           GameStart{"SmashFangBao", "00:30"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// The red-light start as a player sees it, on the portrait shapes phones come in.
struct FieldView {
    int round;
    glm::vec2 screen;
};
void PrintTo(const FieldView& view, std::ostream* out) {
    *out << "round " << view.round << " on " << view.screen.x << "x" << view.screen.y;
}

class RedLightStart : public ShippedBoot, public ::testing::WithParamInterface<FieldView> {
protected:
    void SetUp() override {
        // The screen size is set before the boot, so that the views and the game's camera come up
        // for this phone. shows() projects with the same size, which keeps its points in the
        // coordinates of the laid-out panels.
        ff::UiSystem::of(*world).setScreenSize(GetParam().screen);
        bootInto("WoodenMan", GetParam().round);
        ASSERT_EQ(world->activeScene().name, "WoodenMan");
    }
    // An object's position is at its feet, so above raises the point by that much in world units:
    // 1.0 aims at the body, 0 at the ground it stands on.
    std::optional<glm::vec2> shows(const ff::GameObject& object, float above = 0.0f) const {
        return onScreen(object.transform().position() + glm::vec3(0.0f, above, 0.0f), GetParam().screen);
    }
};

TEST_P(RedLightStart, ThePlayerStandsAmongRunnersInViewOnBothSides) {
    const ff::GameObject* player = world->findWithTag("Player");
    ASSERT_TRUE(player);
    const std::optional<glm::vec2> at = shows(*player, 1.0f);
    ASSERT_TRUE(at) << "the player is in view";
    int left = 0, right = 0;
    // Runners out of view are not counted on either side. Left and right are judged on the screen,
    // not in the world, and a runner exactly in line with the player counts as right.
    for (const ff::GameObject* runner : world->findAllWithTag("PrisonerAI"))
        if (const std::optional<glm::vec2> seen = shows(*runner, 1.0f)) ++(seen->x < at->x ? left : right);
    EXPECT_GE(left, 1) << "runners in view to the player's left";
    EXPECT_GE(right, 1) << "runners in view to the player's right";
}

TEST_P(RedLightStart, TheWardenIsInViewAndNoPanelOfTheStartScreenOrTheRaceCoversIt) {
    const ff::GameObject* warden = world->find("Warden");
    ASSERT_TRUE(warden);
    const ff::GameObject* hat = warden->findChild("Hips")->findChild("Chest")->findChild("Head")->findChild("Hat Crown");
    ASSERT_TRUE(hat);
    for (const auto& [what, point] : {std::pair{"feet", shows(*warden)}, std::pair{"hat", shows(*hat)}}) {
        ASSERT_TRUE(point) << "the warden's " << what << " are in view";
        for (ff::UiImage* image : world->findObjectsOfType<ff::UiImage>()) {
            ff::UiRect* rect = image->gameObject().getComponent<ff::UiRect>();
            // Passes over images that cannot hide anything: inactive ones, ones without a
            // rectangle and fully transparent ones. An image with even a little opacity counts as
            // covering.
            if (!image->gameObject().activeInHierarchy() || !rect || image->color.a == 0.0f) continue;
            EXPECT_FALSE(rect->screenRect().contains(*point))
                << image->gameObject().name() << " covers the warden's " << what;
        }
    }
}

// Both shapes are 1080 wide, one 9:16 and the other 9:21. Round 1 runs on both, while round 2 runs
// on the shorter and round 3 on the taller. The cases have no names of their own, so PrintTo above
// tells which view failed.
INSTANTIATE_TEST_SUITE_P(EveryRoundOnTallAndTallerPhones, RedLightStart,
                         ::testing::Values(FieldView{1, {1080, 1920}}, FieldView{1, {1080, 2520}},
                                           FieldView{2, {1080, 1920}}, FieldView{3, {1080, 2520}}));

TEST_F(ShippedData, TheBootFilesEveryControlInTheRegistryAndHasNoDataProblemToReport) {
    (void)assets->loadScene("Boot");
    // Gives the boot scene's load and the filling of the registry their frames before the lookups
    // below.
    steps(2);
    const UIManager& ui = UIManager::Instance(*world);
    // The registry keeps a separate dictionary per kind, so each lookup is wrapped in a function
    // that answers found or not. That lets a single loop go through the whole list. The keys must
    // cover each componentType in lookedUp().
    const std::map<std::string, std::function<bool(const std::string&)>> registered = {
        {"UIView", [&](const std::string& n) { return UIManager::LookUp(ui.uIViewDic, n) != nullptr; }},
        {"Button", [&](const std::string& n) { return UIManager::LookUp(ui.uIButtonDic, n) != nullptr; }},
        {"UIPopup", [&](const std::string& n) { return UIManager::LookUp(ui.uIPopupDic, n) != nullptr; }},
        {"Image", [&](const std::string& n) { return UIManager::LookUp(ui.imageDic, n) != nullptr; }},
        {"Text", [&](const std::string& n) { return UIManager::LookUp(ui.textLabelDic, n) != nullptr; }},
    };
    for (const Kind& kind : lookedUp())
        for (const std::string& name : kind.names)
            EXPECT_TRUE(registered.at(kind.componentType)(name)) << kind.componentType << " \"" << name << "\"";
    EXPECT_EQ(UIManager::LookUp(ui.textLabelDic, fivefold::kLoadingScreen.label)->text, "")
        << "the shipped data is complete, so the loading screen has nothing to report";
}

}  // namespace

namespace {

// --- the red-light game ------------------------------------------------------------------------

class RedLightData : public ShippedData {
protected:
    // Loads the field as a description without entering it, so the tests below read positions and
    // settings as they were written, before any game code has run.
    void SetUp() override {
        field = load<ff::SceneData>("WoodenMan");
        ASSERT_TRUE(field);
    }
    const ff::ObjectDesc* tagged(const std::string& tag) {
        const auto objects = withTag(field->roots, tag);
        // Records a failure for none and for several alike, yet still hands back the first when
        // there are several, so the caller can go on checking. Callers have to deal with null
        // themselves.
        EXPECT_EQ(objects.size(), 1u) << "objects tagged \"" << tag << "\"";
        return objects.empty() ? nullptr : objects.front();
    }
    std::set<std::string> catalogueHats() {
        std::set<std::string> hats;
        for (const fivefold::StoreItem& item : load<fivefold::StoreItemListSO>("Hats")->storeItemHome.at(0).storeItemList)
            hats.insert(item.Sprite);
        return hats;
    }
    // Takes the direct children alone, and as a set, so order is lost and two children of one name
    // look like one.
    static std::set<std::string> childNames(const ff::ObjectDesc& object) {
        std::set<std::string> names;
        for (const ff::ObjectDesc& child : object.children) names.insert(child.name);
        return names;
    }

    // Keeps the scene description alive; the pointers that tagged(), withTag() and findNamed()
    // hand out lead into it.
    std::shared_ptr<const ff::SceneData> field;
};

TEST_F(RedLightData, TheFieldHoldsEveryObjectItsGameLooksUp) {
    for (const char* tag : {"Player", "Redline", "WallLeft", "WallRight"}) {
        const ff::ObjectDesc* object = tagged(tag);
        ASSERT_TRUE(object) << tag;
        EXPECT_TRUE(boxTrigger(*object)) << tag << ": the runners meet it through a trigger volume";
    }
    EXPECT_TRUE(tagged("Directional Light"));

    const ff::ObjectDesc& player = *tagged("Player");
    const ff::ComponentDesc* runner = componentOf(player, "KlutzPlayer");
    ASSERT_TRUE(runner);
    EXPECT_FALSE(runner->enabled) << "the runner waits for the start button";
    const ff::ComponentDesc* body = componentOf(player, "Animator");
    ASSERT_TRUE(body);
    // The description refers to the controller by its asset key, so this compares keys and loads
    // nothing.
    EXPECT_EQ(body->fields["controller"].value("asset", ""), "CharacterAnimator");
    const ff::ObjectDesc* anchor = tagged("PlayerHeadTop");
    ASSERT_TRUE(anchor);
    EXPECT_EQ(childNames(*anchor), catalogueHats()) << "the countdown puts the hat in use on the player";

    const ff::ObjectDesc* warden = findNamed(field->roots, "Warden");
    ASSERT_TRUE(warden);
    EXPECT_TRUE(componentOf(*warden, "KlutzWardenAI"));
    const ff::ComponentDesc* doll = componentOf(*warden, "Animator");
    ASSERT_TRUE(doll);
    EXPECT_EQ(doll->fields["controller"].value("asset", ""), "WardenAnimator");
    for (const auto& [name, type] : std::map<std::string, std::string>{
             {"Ray Gun", "KlutzRayGun"}, {"Prisoner Maker", "KlutzPrisonerAIMaker"}}) {
        const ff::ObjectDesc* object = findNamed(field->roots, name);
        ASSERT_TRUE(object) << name;
        EXPECT_TRUE(componentOf(*object, type)) << name;
    }
}

TEST_F(RedLightData, TheRaceRunsFromTheSpawnLineToAFinishBeforeTheWardenBetweenWallsOutsideTheCrowd) {
    const ff::ObjectDesc* player = tagged("Player");
    const ff::ObjectDesc* finish = tagged("Redline");
    const ff::ObjectDesc* warden = findNamed(field->roots, "Warden");
    ASSERT_TRUE(player && finish && warden);
    EXPECT_NEAR(player->position.z, kSpawnLineZ, 0.01f) << "the player starts with the crowd";
    // With the spawn line at -22.6 the finish has to lie beyond z = -12.6.
    EXPECT_GT(finish->position.z, kSpawnLineZ + 10.0f) << "the finish lies ahead, along +z";
    EXPECT_GT(warden->position.z, finish->position.z) << "the warden watches from beyond the finish";
    EXPECT_GE(std::abs(finish->position.x) + axisOf(*boxTrigger(*finish), "size", 0, 1.0f) / 2, kOutermostSpawnX)
        << "the finish spans the whole crowd";

    // The inner faces of the walls' volumes: a runner placed inside one would turn at once.
    for (const auto& [tag, side] : std::map<std::string, float>{{"WallLeft", -1.0f}, {"WallRight", 1.0f}}) {
        const ff::ObjectDesc* wall = tagged(tag);
        ASSERT_TRUE(wall) << tag;
        const ff::ComponentDesc& volume = *boxTrigger(*wall);
        // Side is -1 for the left wall and 1 for the right, so half the width is taken off towards
        // the middle of the field. A left wall at x = -52 with a width of 2 and no offset has its
        // inner face at -52 + 1 = -51; its mirror image on the right gives 52 - 1 = 51.
        const float inner = wall->position.x + axisOf(volume, "center", 0, 0.0f) -
                            side * axisOf(volume, "size", 0, 1.0f) / 2;
        // Multiplying by side folds both walls onto the positive axis: -51 on the left becomes 51,
        // which lies outside 50 and passes. A face at exactly 50 fails.
        EXPECT_GT(side * inner, kOutermostSpawnX) << tag;
    }
}

TEST_F(RedLightData, TheCrowdTemplateIsATaggedRunnerThatWaitsForTheStart) {
    const auto runner = load<ff::Template>("PrisonerAI");
    ASSERT_TRUE(runner);
    const ff::ObjectDesc& root = runner->roots.at(0);
    EXPECT_EQ(root.tag, "PrisonerAI");
    EXPECT_TRUE(boxTrigger(root)) << "walls, runners and the finish meet it through a trigger volume";
    const ff::ComponentDesc* behaviour = componentOf(root, "KlutzPrisonerAI");
    ASSERT_TRUE(behaviour);
    EXPECT_FALSE(behaviour->enabled) << "the start button enables the crowd";
    const auto anchors = withTag(runner->roots, "AIHeadTop");
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(childNames(*anchors.front()), catalogueHats()) << "the crowd wears random hats";

    const auto last = load<fivefold::GameMaxLevelSO>("GameMaxLevelSO");
    // The stop poses are plain state names in the rounds' tables, so they are checked against the
    // controller that has to play them.
    const auto poses = load<ff::AnimatorController>("CharacterAnimator");
    ASSERT_TRUE(last && poses);
    // Each round's table names the crowd template and the poses on its own, so one wrong round
    // would go unnoticed if a single table were checked.
    for (int round = 1; round <= last->GameMaxLevel; ++round) {
        const auto table = load<fivefold::ConfigTableSO>(fivefold::RoundKey(round));
        ASSERT_TRUE(table) << round;
        EXPECT_EQ(table->prisonerAITemplate.key(), "PrisonerAI") << round;
        EXPECT_FALSE(table->animationsForStopPose.empty()) << round;
        for (const std::string& pose : table->animationsForStopPose)
            EXPECT_TRUE(poses->state(pose)) << round << ": stop pose " << pose;
    }
}

// The warden's waits come from its doll's states: the grace time is a fifth of "Idle", the turn
// away gets the length of "EnemyTurnForward"; every cross-fade is the table's fraction of the
// state being left. Each round's lights must leave those turns room to play out.
TEST_F(RedLightData, TheWardensTurnsAndGraceFitEveryRoundsLights) {
    const auto doll = load<ff::AnimatorController>("WardenAnimator");
    const auto last = load<fivefold::GameMaxLevelSO>("GameMaxLevelSO");
    ASSERT_TRUE(doll && last);
    const ff::AnimState* idle = doll->state("Idle");
    const ff::AnimState* forward = doll->state("EnemyTurnForward");
    const ff::AnimState* back = doll->state("EnemyTurnBack");
    ASSERT_TRUE(idle && forward && back);
    EXPECT_EQ(doll->states.front().name, "Idle") << "the doll starts facing away, as the green light does";
    // An "Idle" of 5 s gives 1 s between the red light and the killing, so editing that
    // animation's length also changes how hard the game is.
    const double grace = idle->length / 5;
    EXPECT_LE(back->length, forward->length) << "the warden has turned away when the green light returns";

    const ff::ObjectDesc* finish = tagged("Redline");
    const ff::ObjectDesc* countdown = findNamed(field->roots, "Round Countdown");
    ASSERT_TRUE(finish && countdown);
    const double seconds = componentOf(*countdown, "TimeManager")->fields.value("countdownTime", 0.0);
    // Measured along z from the crowd's line to the position of the finish object.
    const double distance = finish->position.z - kSpawnLineZ;

    for (int round = 1; round <= last->GameMaxLevel; ++round) {
        const auto table = load<fivefold::ConfigTableSO>(fivefold::RoundKey(round));
        ASSERT_TRUE(table) << round;
        const double fade = table->aniCrossFadeFloat;
        // These four waits are the lights of one cycle in order: green, yellow, then red and
        // yellow again on the way back to green. The grace time falls between the first yellow and
        // red.
        const double green = table->waitHintTunrForwardTime, yellow = table->waitForwardTime;
        const double red = table->waitHintTunrBackTime, yellowBack = table->waitBackTime;
        // Since the grace is a fifth of the same state, this holds the table's fade fraction to
        // 0.2 at most, whatever the length of "Idle".
        EXPECT_LE(fade * idle->length, grace) << round << ": facing the runners when the killing starts";
        EXPECT_LT(fade * idle->length, grace + red + yellowBack) << round;
        EXPECT_LT(fade * forward->length, forward->length) << round;
        EXPECT_LT(fade * back->length, green + yellow) << round << ": settled before the next turn";
        // Together with the next line this makes the random stop times straddle the grace. With a
        // grace of 1 s, a range of 0.5 to 1.5 s passes; 1.2 to 1.5 s would catch all the runners,
        // and 0.2 to 0.9 s none.
        EXPECT_LT(table->prisonerAIRandomStopTime.min, grace) << round << ": some runners stop in time";
        EXPECT_GT(table->prisonerAIRandomStopTime.max, grace) << round << ": some runners are caught";

        // A careful player runs under the green light only; the countdown must let them finish.
        const double perCycle = table->playerMoveSpeed * green;
        // One full turn of the lights, including the grace and the time the warden takes to turn
        // away. The player gains ground during the green part alone and stands still for the rest.
        const double cycle = green + yellow + grace + red + yellowBack + forward->length;
        const double fullCycles = std::floor(distance / perCycle);
        // Full cycles first, then the rest of the way at running speed, which always fits into one
        // more green light. With 45 m to go, a speed of 2, a green light of 5 s and a cycle of 12
        // s, a cycle covers 10 m, so the time is 4 * 12 + 5 / 2 = 50.5 s. A distance that divides
        // evenly is charged its last cycle in full, which errs on the long side.
        const double careful = fullCycles * cycle + (distance - fullCycles * perCycle) / table->playerMoveSpeed;
        // Leaves a fifth of the countdown to spare for slower reactions: out of 90 s a careful
        // player may need just under 72.
        EXPECT_LT(careful, seconds * 0.8) << round << ": a careful player needs " << careful << " s";
        // The later rounds have no such band; for them the countdown limit above is the one bound
        // on the pace.
        if (round == 1) {
            EXPECT_GE(careful, 30.0) << "the first round is a race, not a sprint";
            EXPECT_LE(careful, 60.0) << "the first round is won within a minute";
        }
    }
}

}  // namespace
