// The world game tests stand on: the shell's world (a fresh save store, the game's types and
// services — ad slots, SDK stand-ins, sprites — and a virtual clock) over a data directory of
// the test's own or the game's shipped data, with the parts a test picks: the scenes and which
// one comes first, surviving managers, a master canvas with UI objects, physics and a seed.
// Helpers write data, step time, find the shell's UI and read what the SDKs recorded.
#pragma once

#include "engine/assets/asset_store.h"
#include "engine/assets/project_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/save/kv_store.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "game/game.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/sdk_stand_ins.h"
#include "game/presentation/sprites.h"
#include "game/shell/config.h"
#include "game/shell/save_manager.h"
#include "game/ui/ui_manager.h"
#include "sdk/event_journal.h"
#include "tests/support/fixed_text.h"
#include "tests/support/game_types.h"
#include "tests/support/own_data.h"
#include "tests/support/quiet_log.h"
#include "tests/support/scene_desc.h"
#include "tests/support/stepping.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fftest {

// What a test's world is made of; every part is optional and the calls chain:
// open(WorldParts().scenes({"Boot"}).managers({"SaveManager", "UIManager"}).masterCanvas()).
class WorldParts {
public:
    // The game's own data and project instead of the data directory the test wrote.
    WorldParts& shippedData() { shippedData_ = true; return *this; }
    // The build order (with the shipped data, none keeps the project's). The first scene is
    // asked for at once, to be created in the first frame...
    WorldParts& scenes(std::vector<std::string> names) { scenes_ = std::move(names); return *this; }
    // ...unless the test prepares more before it comes and loads it itself (enter).
    WorldParts& holdFirstScene() { loadFirstScene_ = false; return *this; }
    // Component types, as scene files name them, on a surviving "Managers" object made
    // before any scene.
    WorldParts& managers(std::vector<std::string> types) { managers_ = std::move(types); return *this; }
    // A surviving master canvas, with text measured by fixed metrics, holding these UI
    // objects as scene files describe them (see scene_desc.h).
    WorldParts& masterCanvas(desc::Objects ui = {}) {
        masterCanvas_ = true;
        ui_ = std::move(ui);
        return *this;
    }
    WorldParts& physics() { physics_ = true; return *this; }
    // Of the world's generator, before anything is made.
    WorldParts& seed(std::uint64_t value) { seed_ = value; return *this; }

private:
    friend class ShellWorld;
    bool shippedData_ = false;
    std::vector<std::string> scenes_;
    bool loadFirstScene_ = true;
    std::vector<std::string> managers_;
    bool masterCanvas_ = false;
    desc::Objects ui_;
    bool physics_ = false;
    std::optional<std::uint64_t> seed_;
};

// An event as the analytics SDK received it: its name and value.
using Tracked = std::pair<std::string, std::optional<std::string>>;

class ShellWorld : public ::testing::Test, protected OwnData {
protected:
    ShellWorld() { quietLog(); }

    // Painting the sprites takes a while: once per test run is enough, and every world gets a
    // copy that shares the images.
    static const ff::SpriteLibrary& paintedSprites() {
        static const ff::SpriteLibrary sprites = fivefold::paintSprites();
        return sprites;
    }

    // Opens the world: over the catalogue written so far (an empty one when none was written)
    // or the shipped data, then the managers and the canvas, then the first scene's request.
    void open(const WorldParts& parts) {
        const std::filesystem::path dataDir = parts.shippedData_ ? FIVEFOLD_DATA_DIR : data();
        ff::ProjectSettings settings = ff::loadProjectSettings(FIVEFOLD_DATA_DIR);
        if (!parts.shippedData_ || !parts.scenes_.empty()) settings.scenes = parts.scenes_;
        if (!parts.shippedData_ && !std::filesystem::exists(data() / "catalog.json"))
            write("catalog.json", R"({"assets": {}})");
        world = std::make_unique<ff::World>(std::move(settings), worldTypes);
        world->setClock(std::make_unique<ff::VirtualClock>());
        save = ff::SqliteKvStore::open(dir / "save.db");
        assets = std::make_shared<ff::AssetStore>(*world, dataDir);
        world->provide<ff::KvStore>(save);
        world->provide<ff::AssetStore>(assets);
        fivefold::installGameServices(*world, paintedSprites());
        if (parts.seed_) world->random().seed(*parts.seed_);
        if (parts.physics_) ff::installPhysics(*world);
        spawnSurvivors(parts);
        if (!parts.scenes_.empty() && parts.loadFirstScene_) (void)assets->loadScene(parts.scenes_.front());
    }
    // The world and its stores gone, for a test that opens another: the asset store goes
    // before the world whose frame phases it hooks into, the save store last.
    void close() {
        canvas = nullptr;
        assets.reset();
        world.reset();
        save.reset();
    }

    // Loads the scene and runs the frames until it is the active one.
    void enter(const std::string& name) {
        (void)assets->loadScene(name);
        awaitScene(name);
    }
    void awaitScene(const std::string& name) {
        for (int i = 0; i < 5 && scene() != name; ++i) steps(1);
        ASSERT_EQ(scene(), name);
    }
    std::string scene() const { return world->activeScene().name; }
    // The first object of that name in lookup order; throws naming it when there is none.
    ff::GameObject& object(const std::string& name) const {
        ff::GameObject* found = world->find(name);
        if (!found) throw std::runtime_error("the scene has no object \"" + name + "\"");
        return *found;
    }

    // Loads the round table catalogued under key and makes it the round's table.
    void useTable(const std::string& key) {
        auto table = assets->load<fivefold::ConfigTableSO>(key);
        for (int i = 0; i < 5 && !table.done(); ++i) steps(1);
        ASSERT_FALSE(table.failed()) << key << ": " << ff::log::describe(table.error());
        ASSERT_TRUE(table.done()) << key << ": the load never completed";
        fivefold::IDC::Instance(*world).configTableSO = table.result();
    }

    void steps(int frames) { fftest::steps(*world, frames); }
    void advance(double seconds) { fftest::advance(*world, seconds); }
    template <typename Pred>
    bool runUntil(Pred pred, double maxSeconds = 20.0) {
        return fftest::runUntil(*world, pred, maxSeconds);
    }
    void tap(glm::vec2 at) { fftest::tap(*world, at); }

    // The UI registry and what it holds.
    fivefold::UIManager& ui() const { return fivefold::UIManager::Instance(*world); }
    std::string text(const std::string& name) const { return ui().textLabelDic.at(name)->text; }
    // Whether the first object of that name, inactive ones included, is active in its hierarchy.
    bool active(const std::string& name) const {
        const std::vector<ff::GameObject*> found = world->findAll(name, true);
        return !found.empty() && found.front()->activeInHierarchy();
    }

    // A UI object under parent (the master canvas when none), filling it unless placed.
    ff::GameObject& uiObject(const std::string& name, ff::GameObject* parent = nullptr) {
        ff::GameObject& o = world->createObject(name, parent ? parent : canvas);
        o.addComponent<ff::UiRect>();
        return o;
    }
    template <typename T>
    T& control(const std::string& name, ff::GameObject* parent = nullptr) {
        return uiObject(name, parent).addComponent<T>();
    }
    // A button of its own spot on the screen (centre in screen pixels), drawn by an image.
    ff::Button& button(const std::string& name, glm::vec2 at, ff::GameObject* parent = nullptr) {
        ff::GameObject& o = uiObject(name, parent);
        o.getComponent<ff::UiRect>()->sizeDelta = {200.0f, 100.0f};
        o.getComponent<ff::UiRect>()->setAnchoredPosition(at - glm::vec2(540.0f, 960.0f));
        o.addComponent<ff::UiImage>();
        return o.addComponent<ff::Button>();
    }

    // The world's ad slots, SDK stand-ins and what they recorded.
    fivefold::AdSlots& adSlots() const { return fivefold::AdManager::Slots(*world); }
    fivefold::SdkStandIns& sdks() const { return fivefold::Sdks(*world); }
    sdk::EventJournal& journal() const { return sdks().journal; }
    // What the analytics SDK received, as (name, value), in order.
    std::vector<Tracked> tracked() const {
        std::vector<Tracked> out;
        for (const sdk::EventRecord& r : journal().since(0).records)
            if (r.sdk == "analytics") out.emplace_back(r.name, r.value);
        return out;
    }

    // The values of the analytics SDK's records of one event, in order.
    std::vector<std::string> eventValues(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& [event, value] : tracked())
            if (event == name) out.push_back(value.value_or("<none>"));
        return out;
    }
    // The saved numbers a game's analytics values are built from (level 4, 7 playgrounds), with
    // scene as the one to play.
    void presetSave(const std::string& scene) {
        fivefold::SaveManager& s = fivefold::SaveManager::Instance(*world);
        s.SetCurrentLevelNumber(4);
        s.SetTotalNumberOfPlaygrounds(7);
        s.SetPlayingSceneName(scene);
    }

    static std::vector<std::string> logged(const std::string& text) { return fftest::logged(text); }

    // The types worlds are opened with: the game's, unless a fixture adds its own first.
    std::shared_ptr<const ff::TypeRegistry> worldTypes = gameTypes();
    std::shared_ptr<ff::KvStore> save;
    std::unique_ptr<ff::World> world;
    std::shared_ptr<ff::AssetStore> assets;
    ff::GameObject* canvas = nullptr;  // the master canvas, when the parts have one

private:
    void spawnSurvivors(const WorldParts& parts) {
        nlohmann::json objects = nlohmann::json::array();
        if (!parts.managers_.empty()) objects.push_back(desc::managers(parts.managers_));
        if (parts.masterCanvas_) {
            objects.push_back(desc::masterCanvas(parts.ui_));
            ff::UiSystem::of(*world).setTextEngine(std::make_shared<FixedText>());
        }
        if (objects.empty()) return;
        ff::spawn(*world, ff::parseScene(nlohmann::json{{"objects", objects}}, "the test's survivors",
                                         assets.get(), *world));
        if (parts.masterCanvas_) canvas = world->find(fivefold::kMasterCanvas);
    }
};

}  // namespace fftest
