// A candy table for tests on the shell's world: a data directory of the test's own (a small
// candy of a few pieces in a row, three one-second cut-scenes, the guard's controller, the
// breaking sound, one tuning table and a "BuckleSugar" scene with an overhead camera), the
// managers and a master canvas with the candy view and the start screen, physics for the ray
// cast, and helpers to press the start button, hold a finger over a piece and read the events.
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/timeline/timeline.h"
#include "engine/visual/camera.h"
#include "game/audio/audio_manager.h"
#include "game/games/candy/buckle_sugar_game_manager.h"
#include "game/games/candy/buckle_sugar_player.h"
#include "game/shell/save_manager.h"
#include "tests/engine/audio/audio_support.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace fftest {

class CandyWorld : public ShellWorld {
protected:
    static nlohmann::json baseTable() {
        return {{"aniCrossFadeFloat", 0.1},
                {"uiShowTimeWhenGameWin", 2.0},
                {"uiShowTimeWhenGameLose", 1.5},
                {"victoryParticleTemplate", {{"template", "FxConfetti"}}},
                {"buckleSugarStartGameTextValue", "Carve!"},
                {"sugarTemplate", {{"template", "Candy"}}}};
    }

    // A piece of the test's candy: its name, tag and place along x (metres from the centre).
    struct Piece {
        std::string name;
        std::string tag;
        float x;
    };
    // Two ring pieces either side of the shape, and a filler piece beyond them.
    static std::vector<Piece> basePieces() {
        return {{"Ring West", fivefold::BuckleSugar::kRightTarget, -0.4f},
                {"Shape", fivefold::BuckleSugar::kNegativeTarget, 0.0f},
                {"Ring East", fivefold::BuckleSugar::kRightTarget, 0.4f},
                {"Filler", fivefold::BuckleSugar::kUnimportantRightTarget, 0.8f}};
    }

    struct Table {
        nlohmann::json table = baseTable();
        std::vector<Piece> pieces = basePieces();
        float pieceSize = 0.3f;  // metres across each square piece
        // Seconds of the round's countdown, which logs its seconds: this many stay clear of
        // the small counts the carving logs.
        int countdownTime = 590;
        bool withManager = true;  // the round manager, which listens to the carving
        bool withPolice = true;
    };

    // Writes the data, opens the world, files the canvas's controls, takes the table and
    // loads the scene; returns once the scene's first frame has run.
    void begin(const Table& t) {
        writeData(t);
        open(WorldParts()
                 .scenes({"BuckleSugar"})
                 .holdFirstScene()
                 .managers({"SaveManager", "IDC", "UIManager", "ResManager", "AudioManager"})
                 .masterCanvas(candyUi())
                 .physics());
        ui().InitDic();
        useTable("Round1");
        enter("BuckleSugar");
    }

    void pressStart() {
        ui().uIButtonDic.at("UIButton - tap to start")->click();
        steps(1);
    }

    // Where a piece lies on the screen, through the main camera.
    glm::vec2 onScreen(const std::string& piece) const {
        const ff::Camera* camera = ff::Camera::main(*world);
        return camera->worldToScreen(world->find(piece)->transform().position(),
                                     ff::UiSystem::of(*world).screenSize())
            .position;
    }
    void holdOver(const std::string& piece) {
        world->input().queuePointer(ff::PointerAction::Down, onScreen(piece));
    }
    void lift() { world->input().queuePointer(ff::PointerAction::Up, {0.0f, 0.0f}); }
    // Steps until the piece has broken off (it falls under a body of its own), for at most 2 s.
    bool breaks(const std::string& piece) {
        ff::GameObject* object = world->find(piece);
        return runUntil([&] { return object->getComponent<ff::Rigidbody>() != nullptr; }, 2.0);
    }

    fivefold::BuckleSugar::BuckleSugarPlayer* carving() const {
        return world->findObjectOfType<fivefold::BuckleSugar::BuckleSugarPlayer>();
    }
    fivefold::BuckleSugar::BuckleSugarGameManager& manager() const {
        return *world->findObjectOfType<fivefold::BuckleSugar::BuckleSugarGameManager>();
    }
    const ff::TimelinePlayer& timeline(const std::string& object) const {
        return *world->find(object)->getComponent<ff::TimelinePlayer>();
    }
    bool playing(const std::string& object) const { return timeline(object).isPlaying(); }
    // Playing, or played to its end (where it holds).
    bool played(const std::string& object) const { return playing(object) || timeline(object).time() > 0.0; }
    // Up and not hiding.
    bool viewShown(const std::string& name) const { return ui().uIViewDic.at(name)->isShown(); }
    int total() const { return fivefold::SaveManager::Instance(*world).GetTotalNumberOfPlaygrounds(); }
    std::string effectClip() const {
        const ff::AudioSource& effect = *fivefold::AudioManager::Instance(*world).effectAudioSource;
        return effect.clip() ? effect.clip()->name : "";
    }

private:
    void writeData(const Table& t) {
        write("animation/guard.json", R"({"states": [
            {"name": "Idle", "length": 1, "loop": true}, {"name": "Shooting", "length": 0.6}]})");
        for (const char* name : {"beginning", "win", "lose"})
            write(std::string("timelines/") + name + ".json",
                  R"({"duration": 1, "tracks": [{"type": "activation", "target": "Marker",
                      "ranges": [{"start": 0, "end": 1}]}]})");
        write("templates/confetti.json", R"({"template": {"name": "FxConfetti", "components": [
            {"type": "ParticleEmitter", "fields": {"playOnCreate": false}}]}})");
        writeFile(data() / "audio" / "broken.wav", wavBytes(std::vector<int>(100), 1000, 1));

        nlohmann::json pieces = nlohmann::json::array();
        const nlohmann::json size = {t.pieceSize, 0.05, t.pieceSize};
        for (const Piece& p : t.pieces)
            pieces.push_back({{"name", p.name},
                              {"tag", p.tag},
                              {"position", {p.x, 0, 0}},
                              {"components",
                               {{{"type", "MeshRenderer"}, {"fields", {{"shape", "Box"}, {"size", size}}}},
                                {{"type", "BoxCollider"}, {"fields", {{"size", size}}}}}}});
        write("templates/candy.json", nlohmann::json{{"template", {{"name", "Candy"}, {"children", pieces}}}}.dump());
        write("round1.json", t.table.dump());

        const glm::vec3 spot = fivefold::BuckleSugar::kSugarPosition;
        nlohmann::json objects = nlohmann::json::array();
        objects.push_back({{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"position", {spot.x, spot.y + 4.0f, spot.z}},
                           {"rotation", {90, 0, 0}},
                           {"components", {{{"type", "Camera"}, {"fields", {{"isMain", true}, {"fieldOfView", 40}}}}}}});
        objects.push_back({{"name", "Tin"},
                           {"position", {spot.x, spot.y - 0.5f, spot.z}},
                           {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {4, 0.1, 4}}}}}}}});
        objects.push_back({{"name", "Marker"}, {"active", false}});
        objects.push_back(
            {{"name", "Countdown"},
             {"components",
              {{{"type", "TimeManager"}, {"fields", {{"countdownTime", t.countdownTime}, {"isTimeScene0", true}}}}}}});
        for (const auto& [object, key] : {std::pair{"BeginningTimeLine", "Beginning"},
                                          std::pair{"WinTimeLine", "Win"}, std::pair{"LoseTimeLine", "Lose"}})
            objects.push_back({{"name", object},
                               {"components",
                                {{{"type", "TimelinePlayer"},
                                  {"fields", {{"timeline", {{"asset", key}}}, {"playOnCreate", false}}}}}}});
        if (t.withPolice)
            objects.push_back({{"name", "Police"},
                               {"components",
                                {{{"type", "Animator"}, {"fields", {{"controller", {{"asset", "GuardAnimator"}}}}}}}}});
        nlohmann::json round = {{"name", "Candy Round"}, {"components", {{{"type", "BuckleSugarPlayer"}}}}};
        if (t.withManager) round["components"].push_back({{"type", "BuckleSugarGameManager"}});
        objects.push_back(round);
        write("scenes/bucklesugar.json", nlohmann::json{{"objects", objects}}.dump());

        write("catalog.json",
              nlohmann::json{
                  {"assets",
                   {{"GuardAnimator", {{"type", "animator"}, {"file", "animation/guard.json"}}},
                    {"Beginning", {{"type", "timeline"}, {"file", "timelines/beginning.json"}}},
                    {"Win", {{"type", "timeline"}, {"file", "timelines/win.json"}}},
                    {"Lose", {{"type", "timeline"}, {"file", "timelines/lose.json"}}},
                    {"Candy", {{"type", "template"}, {"file", "templates/candy.json"}}},
                    {"FxConfetti", {{"type", "template"}, {"file", "templates/confetti.json"}}},
                    {"Broken Biscuit", {{"type", "audio"}, {"file", "audio/broken.wav"}}},
                    {"Round1", {{"type", "ConfigTableSO"}, {"file", "round1.json"}}},
                    {"BuckleSugar", {{"type", "scene"}, {"file", "scenes/bucklesugar.json"}}}}}}
                  .dump());
    }

    // The candy's view with its countdown label, and the start screen.
    static desc::Objects candyUi() {
        return {desc::view("View - BuckleSugar", {desc::label("BuckleSugar Time")}),
                desc::view("View - Main Menu", {desc::label("Start title"), desc::button("UIButton - tap to start")})};
    }
};

}  // namespace fftest
