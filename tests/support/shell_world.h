// A world for game-shell tests: a fresh save store and a data directory of the test's own, the
// game's types registered, the game's services (ad slots, SDK stand-ins, sprites), a virtual
// clock, and helpers to write data files and to step time.
#pragma once

#include "engine/app/engine_types.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/project_settings.h"
#include "engine/save/kv_store.h"
#include "engine/scene/world.h"
#include "game/game.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/sdk_stand_ins.h"
#include "game/presentation/sprites.h"
#include "tests/support/quiet_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fftest {

class ShellWorld : public ::testing::Test {
protected:
    ShellWorld() {
        quietLog();
        static const bool registered = (ff::registerEngineTypes(), fivefold::registerGame(), true);
        (void)registered;
    }

    // Painting the sprites takes a while: once per test run is enough, and every world gets a
    // copy that shares the images.
    static const ff::SpriteLibrary& paintedSprites() {
        static const ff::SpriteLibrary sprites = fivefold::paintSprites();
        return sprites;
    }

    // The project's tags, with the given scenes in build order.
    static ff::ProjectSettings project(std::vector<std::string> scenes) {
        ff::ProjectSettings s = ff::loadProjectSettings(FIVEFOLD_DATA_DIR);
        s.scenes = std::move(scenes);
        return s;
    }

    void write(const std::string& relative, const std::string& text) {
        writeFile(data() / relative, text);
    }
    std::filesystem::path data() const { return dir / "data"; }

    // Opens the world over the catalogue written so far (an empty one when none was written),
    // with the scenes in build order; the first of them is created in the first frame.
    void open(std::vector<std::string> scenes) {
        if (!std::filesystem::exists(data() / "catalog.json")) write("catalog.json", R"({"assets": {}})");
        openOver(data(), project(scenes));
        if (!scenes.empty()) (void)assets->loadScene(scenes.front());
    }
    // Opens the world over the game's own data and project, as the game runs them, with no
    // scene loaded yet.
    void openShipped() {
        openOver(FIVEFOLD_DATA_DIR, ff::loadProjectSettings(FIVEFOLD_DATA_DIR));
    }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i) world->step();
    }
    // Frames of the virtual clock (1/60 s each) until at least seconds have passed.
    void advance(double seconds) { steps(static_cast<int>(seconds * 60.0 + 0.5)); }

    void openOver(const std::filesystem::path& dataDir, ff::ProjectSettings settings) {
        world = std::make_unique<ff::World>(std::move(settings));
        world->setClock(std::make_unique<ff::VirtualClock>());
        save = ff::SqliteKvStore::open(dir / "save.db");
        assets = std::make_shared<ff::AssetStore>(*world, dataDir);
        world->provide<ff::KvStore>(save);
        world->provide<ff::AssetStore>(assets);
        fivefold::installGameServices(*world, paintedSprites());
    }

    // The world's ad slots, SDK stand-ins and what they recorded.
    fivefold::AdSlots& adSlots() const { return fivefold::AdManager::Slots(*world); }
    fivefold::SdkStandIns& sdks() const { return fivefold::Sdks(*world); }
    sdk::EventJournal& journal() const { return sdks().journal; }

    // Log lines since the fixture was made that contain text.
    static std::vector<std::string> logged(const std::string& text) {
        std::vector<std::string> out;
        for (const ff::log::Line& line : ff::log::since(0).lines)
            if (line.text.find(text) != std::string::npos) out.push_back(line.text);
        return out;
    }

    TempDir dir;
    std::shared_ptr<ff::KvStore> save;
    std::unique_ptr<ff::World> world;
    std::shared_ptr<ff::AssetStore> assets;
};

}  // namespace fftest
