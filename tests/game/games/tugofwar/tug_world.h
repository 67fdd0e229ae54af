// A tug-of-war stage for tests on the shell's world: a data directory of the test's own (a
// pulling pose, one tuning table and a "TugOfWar" scene whose assembly holds two teams of
// box-bodied characters and a rope over a floor), the managers and a master canvas with the
// game's view, its progress bar and the start screen, physics for the teams' fall, and helpers
// to start, tap and read the bar and the events.
#pragma once

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/rope/rope.h"
#include "game/games/tugofwar/tug_of_war_player_controller.h"
#include "game/shell/save_manager.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace fftest {

class TugWorld : public ShellWorld {
protected:
    static nlohmann::json baseTable() {
        return {{"aniCrossFadeFloat", 0.1},
                {"uiShowTimeWhenGameWin", 1.0},
                {"uiShowTimeWhenGameLose", 1.5},
                {"victoryParticleTemplate", {{"template", "FxConfetti"}}},
                {"tugOfWarStartGameTextValue", "Pull!"},
                {"initLifeOfNum", 0.5},
                {"moveToDeadSpeed", 1.0},
                {"moveToLifeSpeed", 6.0},
                {"forceForTeamLose", 4.0}};
    }

    struct Stage {
        nlohmann::json table = baseTable();
        int countdownTime = 590;  // seconds of the round's countdown
        int bodiesPerTeam = 6;
        std::uint64_t seed = 3;  // of the world's generator, before the scene loads
    };

    void begin(const Stage& s) {
        writeData(s);
        open(WorldParts()
                 .scenes({"TugOfWar"})
                 .holdFirstScene()
                 .managers({"SaveManager", "IDC", "UIManager"})
                 .masterCanvas(tugUi())
                 .physics()
                 .seed(s.seed));
        ui().InitDic();
        useTable("Round1");
        enter("TugOfWar");
    }

    void pressStart() {
        ui().uIButtonDic.at("UIButton - tap to start")->click();
        steps(1);
    }
    // A press in this frame and its release in the next: one tap, two frames.
    void tapOnce() { tap({540.0f, 700.0f}); }

    fivefold::TugOfWar::TugOfWarPlayerController& controller() const {
        return *world->findObjectOfType<fivefold::TugOfWar::TugOfWarPlayerController>();
    }
    float bar() const { return ui().imageDic.at(fivefold::TugOfWar::kProgressImage)->fillAmount; }
    void setBar(float value) { ui().imageDic.at(fivefold::TugOfWar::kProgressImage)->fillAmount = value; }
    ff::GameObject& team(const char* tag) const { return *world->findWithTag(tag); }
    std::vector<ff::Rigidbody*> bodies(const char* tag) const {
        return team(tag).getComponentsInChildren<ff::Rigidbody>();
    }
    int total() const { return fivefold::SaveManager::Instance(*world).GetTotalNumberOfPlaygrounds(); }

private:
    void writeData(const Stage& s) {
        write("animation/puller.json", R"({"states": [{"name": "Pull", "length": 1, "loop": true}]})");
        write("templates/confetti.json", R"({"template": {"name": "FxConfetti", "components": [
            {"type": "ParticleEmitter", "fields": {"playOnCreate": false}}]}})");
        write("round1.json", s.table.dump());

        // A team: pullers one behind the other, each an animated figure whose body is a box
        // that follows it (kinematic, its collider off while the pull runs).
        const auto teamObject = [&](const char* name, const char* tag, float z, float facing) {
            nlohmann::json members = nlohmann::json::array();
            for (int i = 0; i < s.bodiesPerTeam; ++i)
                members.push_back(
                    {{"name", std::string(name) + " Puller " + std::to_string(i + 1)},
                     {"position", {0, 0, facing * -1.0f * static_cast<float>(i)}},
                     {"components", {{{"type", "Animator"}, {"fields", {{"controller", {{"asset", "Puller"}}}}}}}},
                     {"children",
                      {{{"name", "Body"},
                        {"position", {0, 1, 0}},
                        {"components",
                         {{{"type", "BoxCollider"}, {"enabled", false}, {"fields", {{"size", {0.4, 1.6, 0.4}}}}},
                          {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}}}}}}}});
            return nlohmann::json{{"name", name}, {"tag", tag}, {"position", {0, 0, z}}, {"children", members}};
        };
        nlohmann::json assembly = {
            {"name", "Tug Assembly"},
            {"components", {{{"type", "TugOfWarPlayerController"}}}},
            {"children",
             {teamObject("Player Team", "PlayerTeam", -3.0f, 1.0f),
              teamObject("Enemy Team", "EnemyTeam", 3.0f, -1.0f),
              {{"name", "Rope Start"}, {"id", "ropeStart"}, {"position", {0, 1.2, -3}}},
              {{"name", "Rope End"}, {"id", "ropeEnd"}, {"position", {0, 1.2, 3}}},
              {{"name", "Rope"},
               {"components",
                {{{"type", "Rope"},
                  {"enabled", false},
                  {"fields", {{"startAnchor", {{"object", "ropeStart"}}}, {"endAnchor", {{"object", "ropeEnd"}}}}}}}}}}}};
        nlohmann::json objects = nlohmann::json::array();
        objects.push_back(
            {{"name", "Countdown"},
             {"components",
              {{{"type", "TimeManager"},
                {"fields", {{"countdownTime", s.countdownTime}, {"textObjName", "TugOfWar Time"}, {"isTimeScene0", true}}}}}}});
        objects.push_back({{"name", "Floor"},
                           {"position", {0, -5, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}}});
        objects.push_back(assembly);
        write("scenes/tugofwar.json", nlohmann::json{{"objects", objects}}.dump());

        write("catalog.json",
              nlohmann::json{{"assets",
                              {{"Puller", {{"type", "animator"}, {"file", "animation/puller.json"}}},
                               {"FxConfetti", {{"type", "template"}, {"file", "templates/confetti.json"}}},
                               {"Round1", {{"type", "ConfigTableSO"}, {"file", "round1.json"}}},
                               {"TugOfWar", {{"type", "scene"}, {"file", "scenes/tugofwar.json"}}}}}}
                  .dump());
    }

    static desc::Objects tugUi() {
        return {desc::view("View - tug-of-war",
                           {desc::image(fivefold::TugOfWar::kProgressImage), desc::label("TugOfWar Time")}),
                desc::view("View - Main Menu", {desc::label("Start title"), desc::button("UIButton - tap to start")})};
    }
};

}  // namespace fftest
