// A glass bridge for tests on the shell's world: a data directory of the test's own (pane,
// wall, end-piece and runner templates, a controller with "Jump" and "Victory", the game's five
// sounds, one tuning table, a "GlassBridge" scene holding the map, the player's runner, the
// disabled dispatcher, two cameras and the countdown, and an empty "SmashFangBao" to go on to),
// the managers, a save at level 4 after 7 playgrounds, a master canvas with the game's view, the
// countdown's label, the hint button, the start screen and the defeat popup, an audio backend
// that records what plays, and helpers to start, press a side and read the bridge.
#pragma once

#include "engine/anim/animator.h"
#include "game/games/glassbridge/glass_bridge_ai.h"
#include "game/games/glassbridge/glass_bridge_ai_manager.h"
#include "game/games/glassbridge/glass_bridge_player.h"
#include "game/games/glassbridge/map_behaviour.h"
#include "game/shell/save_manager.h"
#include "tests/engine/audio/audio_support.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fftest {

// begin() writes the data directory, opens a world on it and enters the bridge scene; the readers
// below then look components up afresh in the current world, so they need a begin() first. A test
// describes its bridge in a Bridge value, which writeData() turns into JSON files joined by
// catalog keys. The audio recorder belongs to the fixture, not to the world.
class BridgeWorld : public ShellWorld {
protected:
    // These values reach the game as round1.json, written by writeData(), so a test changes them
    // in Bridge::table before begin(); a later change to the table has no effect on the files.
    static nlohmann::json baseTable() {
        return {{"aniCrossFadeFloat", 0.1},
                {"uiShowTimeWhenGameWin", 1.0},
                {"uiShowTimeWhenGameLose", 1.5},
                {"victoryParticleTemplate", {{"template", "FxConfetti"}}},
                {"glassBridgeStartGameTextValue", "Cross!"},
                {"glassNum", 3},
                {"aiNum", 3},
                {"glassBridgePlayerMoveSpeed", 10},
                {"glassBridgeAIMoveSpeed", 10},
                {"glassBridgeAIDepartureInterval", 2},
                {"glassBridgeAIJumpInterval", 1}};
    }

    // Every field has a default, so Bridge{} is playable as it is, and each one gets its own copy
    // of the base table. countdownTime goes into the scene's TimeManager and seed into the world,
    // not into the table.
    struct Bridge {
        nlohmann::json table = baseTable();
        int countdownTime = 590;
        std::uint64_t seed = 5;
    };

    void begin(const Bridge& b) {
        // The files come first because the world is opened on them. The first scene is held back
        // until enter() below, which leaves room to put the audio recorder, the tuning table and
        // the save in place before any scene object wakes.
        writeData(b);
        open(WorldParts()
                 .scenes({"GlassBridge", "SmashFangBao"})
                 .holdFirstScene()
                 .managers({"SaveManager", "IDC", "UIManager", "ResManager", "AudioManager", "LevelManager"})
                 .masterCanvas(bridgeUi())
                 .physics()
                 .seed(b.seed));
        world->provide<ff::AudioBackend>(audio);
        ui().InitDic();
        // This is the catalog key, not the file name round1.json.
        useTable("Round1");
        presetSave("GlassBridge");
        enter("GlassBridge");
    }
    void pressStart() {
        // The key must match the button's name in bridgeUi(). The click goes straight to the
        // button, without a pointer position, and one frame then runs.
        ui().uIButtonDic.at("UIButton - tap to start")->click();
        steps(1);
    }
    // A press on the left or right half of the screen, released in the next frame.
    void press(bool left) {
        // The points are a quarter and three quarters across, at mid-height: on a screen 1000
        // wide, x is 250 or 750, well clear of the dividing line at 500.
        const glm::vec2 screen = ff::UiSystem::of(*world).screenSize();
        tap({left ? screen.x * 0.25f : screen.x * 0.75f, screen.y * 0.5f});
    }

    fivefold::GlassBridge::MapBehaviour& map() const {
        return *world->findObjectOfType<fivefold::GlassBridge::MapBehaviour>();
    }
    fivefold::GlassBridge::GlassBridgePlayer& player() const {
        return *world->findObjectOfType<fivefold::GlassBridge::GlassBridgePlayer>();
    }
    fivefold::GlassBridge::GlassBridgeAIManager& dispatcher() const {
        // Passes true, unlike map() and player(), because the scene creates this component with
        // enabled set to false.
        return *world->findObjectOfType<fivefold::GlassBridge::GlassBridgeAIManager>(true);
    }
    std::vector<fivefold::GlassBridge::GlassBridgeAI*> runners() const {
        // True again, since the runner template carries its GlassBridgeAI disabled; runners that
        // have not set off are listed too.
        return world->findObjectsOfType<fivefold::GlassBridge::GlassBridgeAI>(true);
    }
    // The clips played so far, in order.
    std::vector<std::string> sounds() const {
        // A call reads like "play 3 Glass Breaking loop=0". The search from index 5 skips the
        // token after "play " and finds the space at 6, so the name starts at 7; " loop=" is at
        // 21, which gives 14 characters. Cutting at " loop=" rather than at the next space keeps
        // clip names of several words whole.
        std::vector<std::string> out;
        for (const std::string& call : audio->calls) {
            if (call.rfind("play ", 0) != 0) continue;
            const std::size_t name = call.find(' ', 5) + 1;
            out.push_back(call.substr(name, call.find(" loop=") - name));
        }
        return out;
    }
    bool played(const std::string& clip) const {
        const std::vector<std::string> all = sounds();
        return std::find(all.begin(), all.end(), clip) != all.end();
    }
    double realSeconds() const { return ff::ticksToSeconds(world->time().realTime); }
    fivefold::SaveManager& saved() const { return fivefold::SaveManager::Instance(*world); }

    // Whether row i's left pane is the one that holds.
    bool leftHolds(int row) const {
        // The tag is read from the pane the map built, as the pane templates set none. Rows count
        // from 0 and are not range-checked, so row must be below the queue's size.
        return !(*map().leftPathQueueTemp)[static_cast<std::size_t>(row)]->compareTag("DeadBoli");
    }

    // Made once per fixture and handed to each world that begin() opens; begin() does not clear
    // its calls, so a second begin() in one test does not by itself start an empty list.
    std::shared_ptr<RecordingBackend> audio = std::make_shared<RecordingBackend>();

private:
    // Each name serves as the wav file's name, the catalog key and the text sounds() returns.
    static constexpr const char* kSounds[] = {"Jump", "Glass Breaking", "Screaming", "Victory", "Defeat"};
    // Shared by the countdown's textObjName and the label in bridgeUi(), which must agree for the
    // countdown to find its text.
    static constexpr const char* kTimeLabel = "GlassBridge Time";

    void writeData(const Bridge& b) {
        write("animation/runner.json", R"({"states": [{"name": "Idle", "length": 1, "loop": true},
            {"name": "Jump", "length": 0.5}, {"name": "Victory", "length": 1, "loop": true}]})");
        const auto pane = [](const char* name) {
            // nlohmann::json reads a braced list as an object when each element is a pair starting
            // with a string, and as an array otherwise. A list of components or children therefore
            // needs its own pair of braces around the objects, even when it holds just one.
            return nlohmann::json{
                {"template",
                 {{"name", name},
                  {"children",
                   {{{"name", "Boli"},
                     {"components",
                      {{{"type", "MeshRenderer"}, {"fields", {{"shape", "Box"}, {"size", {3, 0.1, 3}}}}},
                       {{"type", "BoxCollider"}, {"fields", {{"size", {3, 0.1, 3}}}}}}}},
                    {{"name", "Suiboli"}, {"active", false}}}}}}}
                .dump();
        };
        write("templates/pane_left.json", pane("Pane Left"));
        write("templates/pane_right.json", pane("Pane Right"));
        write("templates/wall.json", R"({"template": {"name": "Wall", "position": [0, 0, 8]}})");
        write("templates/end.json", R"({"template": {"name": "End"}})");
        write("templates/runner.json", R"({"template": {"name": "Runner", "components": [
            {"type": "Animator", "fields": {"controller": {"asset": "RunnerAnimator"}}},
            {"type": "GlassBridgeAI", "enabled": false}]}})");
        // With playOnCreate off, creating the confetti does not start it.
        write("templates/confetti.json", R"({"template": {"name": "FxConfetti", "components": [
            {"type": "ParticleEmitter", "fields": {"playOnCreate": false}}]}})");
        write("round1.json", b.table.dump());
        // A hundred zero samples are enough, as the tests read the names of played clips, not
        // their sound.
        for (const char* clip : kSounds)
            writeFile(data() / "audio" / (std::string(clip) + ".wav"), wavBytes(std::vector<int>(100), 1000, 1));
        // The scene to go on to needs no objects, but it must exist in the catalog, since begin()
        // lists it among the world's scenes.
        write("scenes/next.json", R"({"objects": []})");

        nlohmann::json objects = nlohmann::json::array();
        objects.push_back(
            {{"name", "Countdown"},
             {"components",
              {{{"type", "TimeManager"},
                {"fields",
                 {{"countdownTime", b.countdownTime}, {"isTimeScene0", true}, {"textObjName", kTimeLabel}}}}}}});
        objects.push_back({{"name", "Dispatcher"},
                           {"components", {{{"type", "GlassBridgeAIManager"}, {"enabled", false}}}}});
        objects.push_back({{"name", "Player"},
                           {"position", {0, 0, 3}},
                           {"components",
                            {{{"type", "Animator"}, {"fields", {{"controller", {{"asset", "RunnerAnimator"}}}}}},
                             {{"type", "GlassBridgePlayer"}}}}});
        // The cameras are bare named objects without components.
        objects.push_back({{"name", "CM vcam1"}});
        objects.push_back({{"name", "CM vcam2"}});
        // The template values are catalog keys, so "PaneLeft" leads to templates/pane_left.json,
        // whose object is named "Pane Left".
        objects.push_back({{"name", "Map"},
                           {"components",
                            {{{"type", "MapBehaviour"},
                              {"fields",
                               {{"boliLeft", {{"template", "PaneLeft"}}},
                                {"boliRight", {{"template", "PaneRight"}}},
                                {"wall", {{"template", "Wall"}}},
                                {"lan", {{"template", "End"}}},
                                {"ai", {{"template", "Runner"}}},
                                {"boliMat", {{"color", {0.6, 0.9, 1, 0.5}}, {"transparent", true}}},
                                {"boliHighLightMat", {{"color", {0.6, 1, 0.7, 1}}, {"emission", {0.4, 0.8, 0.5}}}}}}}}}});
        write("scenes/glassbridge.json", nlohmann::json{{"objects", objects}}.dump());

        // The keys here are what the scene, the templates, the table and begin() refer to;
        // renaming one means changing it in each of those places.
        nlohmann::json catalog{
            {"assets",
             {{"RunnerAnimator", {{"type", "animator"}, {"file", "animation/runner.json"}}},
              {"PaneLeft", {{"type", "template"}, {"file", "templates/pane_left.json"}}},
              {"PaneRight", {{"type", "template"}, {"file", "templates/pane_right.json"}}},
              {"Wall", {{"type", "template"}, {"file", "templates/wall.json"}}},
              {"End", {{"type", "template"}, {"file", "templates/end.json"}}},
              {"Runner", {{"type", "template"}, {"file", "templates/runner.json"}}},
              {"FxConfetti", {{"type", "template"}, {"file", "templates/confetti.json"}}},
              {"Round1", {{"type", "ConfigTableSO"}, {"file", "round1.json"}}},
              {"GlassBridge", {{"type", "scene"}, {"file", "scenes/glassbridge.json"}}},
              {"SmashFangBao", {{"type", "scene"}, {"file", "scenes/next.json"}}}}}};
        for (const char* clip : kSounds)
            catalog["assets"][clip] = {{"type", "audio"}, {"file", std::string("audio/") + clip + ".wav"}};
        write("catalog.json", catalog.dump());
    }

    static desc::Objects bridgeUi() {
        // pressStart() and the countdown depend on these exact names.
        return {desc::view("View - GlassBridge", {desc::button("UIButton - Rv Tip"), desc::label(kTimeLabel)}),
                desc::view("View - Main Menu", {desc::label("Start title"), desc::button("UIButton - tap to start")}),
                desc::popup("UIPopup - Defeat", {desc::label("Defeat money"), desc::button("UIButton - RV NEXT")})};
    }
};

}  // namespace fftest
