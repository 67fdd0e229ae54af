// A red-light field for tests on the shell's world: a data directory of the test's own (two
// animator controllers, the runner and effect templates, one tuning table and a "WoodenMan"
// scene), the managers and a master canvas with the race's lights and start screen before the
// scene loads, physics for the trigger contacts, and helpers to press the start button, hold
// or lift a finger and read the recorded events.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/ui/panel.h"
#include "game/games/redlight/klutz_player.h"
#include "game/games/redlight/klutz_prisoner_ai.h"
#include "game/games/redlight/klutz_ray_gun.h"
#include "game/games/redlight/klutz_warden_ai.h"
#include "game/shell/save_manager.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace fftest {

class RedLightWorld : public ShellWorld {
protected:
    // The tuning table the tests start from: a cycle of 1 s per light, a grace time of 0.5 s
    // (a fifth of Idle's 2.5 s) and a turn-away of 1.5 s (EnemyTurnForward's length).
    static nlohmann::json baseTable() {
        return {{"aniCrossFadeFloat", 0.1},
                {"uiShowTimeWhenGameWin", 2.0},
                {"uiShowTimeWhenGameLose", 1.5},
                {"victoryParticleTemplate", {{"template", "FxConfetti"}}},
                {"woodenManStartGameTextValue", "Run!"},
                {"playerMoveSpeed", 6.0},
                {"playerCanRotAngle", 30},
                {"playerAngleControllDpi", 0.2},
                {"prisonerAITemplate", {{"template", "PrisonerAI"}}},
                {"prisonerAIMoveSpeed", {1.0, 2.0}},
                {"prisonerAIRandomStopTime", {0.1, 0.2}},
                {"prisonerAINum", 0},
                {"animationsForStopPose", {"Stop1", "Stop2", "Stop3"}},
                {"prisonerAIDestroyTime", {2.0, 3.0}},
                {"waitHintTunrForwardTime", 1.0},
                {"waitForwardTime", 1.0},
                {"waitHintTunrBackTime", 1.0},
                {"waitBackTime", 1.0},
                {"rayParticleTemplate", {{"template", "FxRay"}}},
                {"bloodParticleTemplate", {{"template", "FxBlood"}}}};
    }

    struct Field {
        nlohmann::json table = baseTable();
        bool withMaker = false;      // the spawner object (otherwise no AI runners at all)
        int countdownTime = 600;     // seconds of the round's countdown
        bool holdTimeAtZero = true;  // the countdown holds the time scale at 0 until start
        float redlineZ = 40.0f;      // where the finish line lies ahead of the player
        std::uint64_t seed = 7;      // of the world's generator, before the scene loads
    };

    // Writes the data, opens the world over it with the managers and the canvas, files the
    // canvas's controls, takes the table and then loads the scene; returns once the scene's
    // first frame has run.
    void begin(const Field& field) {
        writeData(field);
        open(WorldParts()
                 .scenes({"WoodenMan"})
                 .holdFirstScene()
                 .managers({"SaveManager", "IDC", "UIManager"})
                 .masterCanvas(raceUi())
                 .physics()
                 .seed(field.seed));
        ui().InitDic();
        useTable("Round1");
        enter("WoodenMan");
    }

    // The start button's click, then the start routine's real-time wait of 500 ms.
    void pressStart() {
        ui().uIButtonDic.at("UIButton - tap to start")->click();
        advance(0.55);
    }
    void touchDown(glm::vec2 at = {540.0f, 500.0f}) {
        finger = at;
        world->input().queuePointer(ff::PointerAction::Down, finger);
    }
    void slide(float dx) {
        finger.x += dx;
        world->input().queuePointer(ff::PointerAction::Move, finger);
    }
    void touchUp() { world->input().queuePointer(ff::PointerAction::Up, finger); }

    fivefold::Klutz::KlutzPlayer& player() const {
        return *world->findObjectOfType<fivefold::Klutz::KlutzPlayer>();
    }
    fivefold::Klutz::KlutzWardenAI* warden() const {
        return world->findObjectOfType<fivefold::Klutz::KlutzWardenAI>();
    }
    ff::GameObject& playerObject() const { return player().gameObject(); }
    std::vector<fivefold::Klutz::KlutzPrisonerAI*> runners() const {
        return world->findObjectsOfType<fivefold::Klutz::KlutzPrisonerAI>();
    }
    glm::vec4 light(const std::string& name) const { return ui().imageDic.at(name)->color; }
    // Which of the three lights are lit, as "GYR" with '-' for a dark one.
    std::string lights() const {
        std::string out;
        for (const char* name : {"Green Light", "Yellow Light", "Red Light"})
            out += light(name) == glm::vec4(1.0f) ? name[0] : '-';
        return out;
    }
    bool viewShown(const std::string& name) const {
        return ui().uIViewDic.at(name)->gameObject().activeInHierarchy();
    }
    float scaledTime() const { return world->time().time(); }


    glm::vec2 finger{540.0f, 500.0f};

private:
    void writeData(const Field& field) {
        write("animation/runner.json", R"({"states": [
            {"name": "Standing Idle", "length": 1, "loop": true}, {"name": "Run", "length": 0.8, "loop": true},
            {"name": "Finish Line", "length": 1}, {"name": "Shot Down", "length": 1},
            {"name": "Stop1", "length": 1}, {"name": "Stop2", "length": 1}, {"name": "Stop3", "length": 1}]})");
        write("animation/warden.json", R"({"states": [
            {"name": "Idle", "length": 2.5, "loop": true}, {"name": "EnemyTurnForward", "length": 1.5},
            {"name": "EnemyTurnBack", "length": 1}]})");
        write("templates/prisoner.json", R"({"template": {"name": "PrisonerAI", "tag": "PrisonerAI",
            "components": [
              {"type": "Animator", "fields": {"controller": {"asset": "RunnerAnimator"}}},
              {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]}},
              {"type": "KlutzPrisonerAI", "enabled": false}]}})");
        write("templates/ray.json", R"({"template": {"name": "FxRay", "components": [{"type": "KlutzRay"}],
            "children": [{"name": "Beam", "components": [{"type": "ParticleEmitter",
              "fields": {"playOnCreate": false, "duration": 0.3, "emissionRate": 20}}]}]}})");
        write("templates/blood.json", R"({"template": {"name": "FxBlood", "components": [
            {"type": "ParticleEmitter", "fields": {"playOnCreate": false, "duration": 0.3, "emissionRate": 20}},
            {"type": "KlutzRayBlood"}]}})");
        write("templates/confetti.json", R"({"template": {"name": "FxConfetti", "components": [
            {"type": "ParticleEmitter", "fields": {"playOnCreate": false}}]}})");
        write("round1.json", field.table.dump());

        nlohmann::json objects = nlohmann::json::array();
        objects.push_back({{"name", "Directional Light"}, {"tag", "Directional Light"}});
        objects.push_back(
            {{"name", "Countdown"},
             {"components",
              {{{"type", "TimeManager"},
                {"fields",
                 {{"countdownTime", field.countdownTime}, {"isTimeScene0", field.holdTimeAtZero}}}}}}});
        objects.push_back({{"name", "Ray Gun"},
                           {"position", {0, 3, 60}},
                           {"components", {{{"type", "KlutzRayGun"}}}}});
        objects.push_back({{"name", "Warden"},
                           {"position", {0, 0, 60}},
                           {"components",
                            {{{"type", "Animator"},
                              {"fields", {{"controller", {{"asset", "WardenAnimator"}}}}}},
                             {{"type", "KlutzWardenAI"}}}}});
        objects.push_back(
            {{"name", "Player"},
             {"tag", "Player"},
             {"position", {0, 0, -22.6}},
             {"components",
              {{{"type", "Animator"}, {"fields", {{"controller", {{"asset", "RunnerAnimator"}}}}}},
               {{"type", "BoxCollider"},
                {"fields", {{"isTrigger", true}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}}}},
               {{"type", "KlutzPlayer"}, {"enabled", false}}}}});
        objects.push_back({{"name", "Finish"},
                           {"tag", "Redline"},
                           {"position", {0, 0, -22.6 + field.redlineZ}},
                           {"components",
                            {{{"type", "BoxCollider"},
                              {"fields", {{"isTrigger", true}, {"size", {120, 4, 1}}}}}}}});
        if (field.withMaker)
            objects.push_back(
                {{"name", "Prisoner Maker"}, {"components", {{{"type", "KlutzPrisonerAIMaker"}}}}});
        write("scenes/woodenman.json", nlohmann::json{{"objects", objects}}.dump());

        write("catalog.json",
              nlohmann::json{
                  {"assets",
                   {{"RunnerAnimator", {{"type", "animator"}, {"file", "animation/runner.json"}}},
                    {"WardenAnimator", {{"type", "animator"}, {"file", "animation/warden.json"}}},
                    {"PrisonerAI", {{"type", "template"}, {"file", "templates/prisoner.json"}}},
                    {"FxRay", {{"type", "template"}, {"file", "templates/ray.json"}}},
                    {"FxBlood", {{"type", "template"}, {"file", "templates/blood.json"}}},
                    {"FxConfetti", {{"type", "template"}, {"file", "templates/confetti.json"}}},
                    {"Round1", {{"type", "ConfigTableSO"}, {"file", "round1.json"}}},
                    {"WoodenMan", {{"type", "scene"}, {"file", "scenes/woodenman.json"}}}}}}
                  .dump());
    }

    // The race's view with its three lights, and the start screen with its title and button.
    static desc::Objects raceUi() {
        return {desc::view("View - WoodenMan",
                           {desc::image("Green Light"), desc::image("Yellow Light"), desc::image("Red Light")}),
                desc::view("View - Main Menu", {desc::label("Start title"), desc::button("UIButton - tap to start")})};
    }
};

}  // namespace fftest
