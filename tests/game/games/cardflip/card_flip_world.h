// A card-flip duel for tests on the shell's world: a data directory of the test's own (the
// player's and the guard's controllers, three one-second cut-scenes, the victory confetti, the
// round tables, the level loop's last round, an empty "WoodenMan" to move on to and a
// "SmashFangBao" scene holding the countdown, the cut-scenes, "Police" and the player with its
// disabled duel), the managers and a master canvas with the duel's view and its three images,
// the start screen and both result popups, and helpers to start, tap the screen, place the
// icon and the pointer, and read them.
#pragma once

#include "engine/anim/animator.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/panel.h"
#include "game/games/cardflip/smash_fang_bao_player.h"
#include "game/shell/save_manager.h"
#include "tests/support/shell_world.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>

namespace fftest {

class CardFlipWorld : public ShellWorld {
protected:
    // The icon at 60 units a second (one a frame) and the pointer at 60 degrees a second are
    // the fixture's own speeds; tests that place the icon and the pointer by hand set 0.
    static nlohmann::json baseTable() {
        return {{"aniCrossFadeFloat", 0.1},
                {"uiShowTimeWhenGameWin", 1.0},
                {"uiShowTimeWhenGameLose", 1.5},
                {"victoryParticleTemplate", {{"template", "FxConfetti"}}},
                {"smashFangBaoStartGameTextValue", "Flip!"},
                {"smashFangBaoPointerRotateAngle", 45},
                {"smashFangBaoPointerRotateSpeed", 6},
                {"smashFangBaoWinPointerRangeMinValue", -13},
                {"smashFangBaoWinPointerRangeMaxValue", 13},
                {"smashFangBaoShotIconMoveXRange", 40},
                {"smashFangBaoShotIconMoveYRange", 30},
                {"smashFangBaoShotIconRangeXMinValue", -13},
                {"smashFangBaoShotIconRangeXMaxValue", 13},
                {"smashFangBaoShotIconRangeYMinValue", -10},
                {"smashFangBaoShotIconRangeYMaxValue", 10}};
    }
    static nlohmann::json stillTable() {
        nlohmann::json t = baseTable();
        t["smashFangBaoPointerRotateSpeed"] = 0;
        return t;
    }

    static inline const std::set<std::string> kAllImages{fivefold::SmashFangBao::kRedZoneImage,
                                                         fivefold::SmashFangBao::kPointerImage,
                                                         fivefold::SmashFangBao::kShotIconImage};
    static inline const std::set<std::string> kAllTimelines{"BeginningTimeLine", "WinTimeLine",
                                                            "LoseTimeLine"};

    struct Duel {
        nlohmann::json table = baseTable();
        int countdownTime = 590;
        std::uint64_t seed = 11;
        std::set<std::string> images = kAllImages;        // those the canvas holds
        std::set<std::string> timelines = kAllTimelines;  // those the scene holds
        bool withPolice = true;
        bool withPlayerAnimator = true;
    };

    // Writes the data, opens the world, files the canvas's controls, takes the table and
    // loads the scene (the level at 4, 7 playgrounds, round 1, playing "SmashFangBao").
    void begin(const Duel& d) {
        writeData(d);
        open(WorldParts()
                 .scenes({"SmashFangBao", "WoodenMan"})
                 .holdFirstScene()
                 .managers({"SaveManager", "IDC", "UIManager", "ResManager", "LevelManager",
                            "GameManager"})
                 .masterCanvas(duelUi(d))
                 .seed(d.seed));
        ui().InitDic();
        ui().ShowUIView("View - Main Menu");
        presetSave("SmashFangBao");
        fivefold::SaveManager::Instance(*world).SetPlayingLevel(1);
        useTable("Round1");
        enter("SmashFangBao");
    }

    void pressStart() {
        ui().uIButtonDic.at("UIButton - tap to start")->click();
        steps(1);
    }
    // A press on the screen away from every control, released in the next frame.
    void tapScreen() { tap({540.0f, 300.0f}); }

    fivefold::SmashFangBao::SmashFangBaoPlayer& duel() const {
        return *world->findObjectOfType<fivefold::SmashFangBao::SmashFangBaoPlayer>();
    }
    ff::UiRect& icon() const {
        return *ui().imageDic.at(fivefold::SmashFangBao::kShotIconImage)
                    ->gameObject()
                    .getComponent<ff::UiRect>();
    }
    glm::vec2 iconAt() const { return icon().anchoredPosition(); }
    // Places the icon and sets where it heads.
    void placeIcon(glm::vec2 at, bool alongX, bool towardNeg) {
        icon().setAnchoredPosition(at);
        duel().isMoveX = alongX;
        duel().isMoveToNeg = towardNeg;
    }
    glm::vec4 iconColor() const {
        return ui().imageDic.at(fivefold::SmashFangBao::kShotIconImage)->color;
    }
    ff::Transform& pointer() const {
        return ui().imageDic.at(fivefold::SmashFangBao::kPointerImage)->gameObject().transform();
    }
    // The pointer's signed turn about z, in degrees.
    float pointerDegrees() const { return glm::degrees(2.0f * std::asin(pointer().rotation().z)); }
    void turnPointer(float degrees) {
        pointer().setRotation(glm::angleAxis(degrees * fivefold::SmashFangBao::kDegreesToRadians,
                                             glm::vec3(0, 0, 1)));
    }

    ff::Animator& playerAnimator() const {
        return *world->find("Player")->getComponent<ff::Animator>();
    }
    // The state the player's character is in, or blending into.
    std::string playerPose() const {
        const ff::Animator& a = playerAnimator();
        return a.isBlending() ? a.blendTarget() : a.currentState();
    }
    bool playing(const std::string& object) const {
        return world->find(object)->getComponent<ff::TimelinePlayer>()->isPlaying();
    }
    bool viewShown(const std::string& name) const { return ui().uIViewDic.at(name)->isShown(); }
    bool popupShown(const std::string& name) const { return ui().uIPopupDic.at(name)->isShown(); }
    fivefold::SaveManager& saved() const { return fivefold::SaveManager::Instance(*world); }
    bool confetti() const { return !world->findAll("FxConfetti").empty(); }

private:
    void writeData(const Duel& d) {
        write("animation/player.json", R"({"states": [{"name": "Idle", "length": 1, "loop": true},
            {"name": "Victory", "length": 1, "loop": true}]})");
        write("animation/police.json",
              R"({"states": [{"name": "Idle", "length": 1, "loop": true}]})");
        for (const char* name : {"beginning", "win", "lose"})
            write(std::string("timelines/") + name + ".json",
                  R"({"duration": 1, "tracks": [{"type": "activation", "target": "Marker",
                      "ranges": [{"start": 0, "end": 1}]}]})");
        write("templates/confetti.json", R"({"template": {"name": "FxConfetti", "components": [
            {"type": "ParticleEmitter", "fields": {"playOnCreate": false}}]}})");
        write("round1.json", d.table.dump());
        write("max.json", R"({"GameMaxLevel": 3})");
        write("scenes/woodenman.json", R"({"objects": []})");

        nlohmann::json objects = nlohmann::json::array();
        objects.push_back({{"name", "Countdown"},
                           {"components",
                            {{{"type", "TimeManager"},
                              {"fields",
                               {{"countdownTime", d.countdownTime},
                                {"textObjName", "SmashFangBao Time"},
                                {"isTimeScene0", true}}}}}}});
        objects.push_back({{"name", "Marker"}, {"active", false}});
        for (const auto& [object, key] :
             {std::pair{"BeginningTimeLine", "Beginning"}, std::pair{"WinTimeLine", "Win"},
              std::pair{"LoseTimeLine", "Lose"}})
            if (d.timelines.count(object))
                objects.push_back(
                    {{"name", object},
                     {"components",
                      {{{"type", "TimelinePlayer"},
                        {"fields", {{"timeline", {{"asset", key}}}, {"playOnCreate", false}}}}}}});
        if (d.withPolice)
            objects.push_back({{"name", "Police"},
                               {"components",
                                {{{"type", "Animator"},
                                  {"fields", {{"controller", {{"asset", "PoliceAnimator"}}}}}}}}});
        nlohmann::json player = {
            {"name", "Player"},
            {"components", {{{"type", "SmashFangBaoPlayer"}, {"enabled", false}}}}};
        if (d.withPlayerAnimator)
            player["components"].insert(
                player["components"].begin(),
                nlohmann::json{{"type", "Animator"},
                               {"fields", {{"controller", {{"asset", "PlayerAnimator"}}}}}});
        objects.push_back(player);
        write("scenes/smashfangbao.json", nlohmann::json{{"objects", objects}}.dump());

        write("catalog.json",
              nlohmann::json{
                  {"assets",
                   {{"PlayerAnimator", {{"type", "animator"}, {"file", "animation/player.json"}}},
                    {"PoliceAnimator", {{"type", "animator"}, {"file", "animation/police.json"}}},
                    {"Beginning", {{"type", "timeline"}, {"file", "timelines/beginning.json"}}},
                    {"Win", {{"type", "timeline"}, {"file", "timelines/win.json"}}},
                    {"Lose", {{"type", "timeline"}, {"file", "timelines/lose.json"}}},
                    {"FxConfetti", {{"type", "template"}, {"file", "templates/confetti.json"}}},
                    {"Round1", {{"type", "ConfigTableSO"}, {"file", "round1.json"}}},
                    {"Round2", {{"type", "ConfigTableSO"}, {"file", "round1.json"}}},
                    {"GameMaxLevelSO", {{"type", "GameMaxLevelSO"}, {"file", "max.json"}}},
                    {"WoodenMan", {{"type", "scene"}, {"file", "scenes/woodenman.json"}}},
                    {"SmashFangBao", {{"type", "scene"}, {"file", "scenes/smashfangbao.json"}}}}}}
                  .dump());
    }

    // A UI object of desc's whose rect stands at `at` with `size`.
    static nlohmann::json placed(nlohmann::json object, glm::vec2 at, glm::vec2 size) {
        object["components"][0]["fields"] = {{"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {size.x, size.y}}};
        return object;
    }

    // The images start where the duel's creation must move them from: the red zone shown, the
    // pointer turned, the icon hidden and off the centre.
    static desc::Objects duelUi(const Duel& d) {
        using fivefold::SmashFangBao::kPointerImage;
        using fivefold::SmashFangBao::kRedZoneImage;
        using fivefold::SmashFangBao::kShotIconImage;
        desc::Objects view{desc::label("SmashFangBao Time")};
        // The red zone and the pointer's pivot as the game lays them out, 190 units apart.
        if (d.images.count(kRedZoneImage)) view.push_back(placed(desc::image(kRedZoneImage), {0, -370}, {100, 84}));
        if (d.images.count(kPointerImage)) {
            nlohmann::json pointer = placed(desc::image(kPointerImage), {0, -560}, {64, 256});
            pointer["rotation"] = {0, 0, 30};
            view.push_back(pointer);
        }
        if (d.images.count(kShotIconImage))
            view.push_back({{"name", kShotIconImage},
                            {"active", false},
                            {"components",
                             {{{"type", "UIRect"}, {"fields", {{"anchoredPosition", {200, 300}}}}},
                              {{"type", "Image"}}}}});
        nlohmann::json victory = desc::popup("UIPopup - Victory");
        for (const char* name :
             {"Victory money", "Victory Subtitle", "RV CLAIM +MONEY", "Normal Claim +MONEY"})
            victory["children"].push_back(desc::label(name));
        victory["children"].push_back(desc::button("UIButton - RV CLAIM"));
        victory["children"].push_back(desc::button("UIButton - Normal Claim"));
        nlohmann::json defeat = desc::popup("UIPopup - Defeat");
        defeat["children"].push_back(desc::label("Defeat money"));
        defeat["children"].push_back(desc::button("UIButton - RV NEXT"));
        defeat["children"].push_back(desc::button("UIButton - Retry"));
        return {desc::view(fivefold::SmashFangBao::kSmashFangBaoView, view),
                desc::view("View - Main Menu",
                           {desc::label("Start title"), desc::button("UIButton - tap to start")}),
                desc::view("View - Loading"), victory, defeat};
    }
};

}  // namespace fftest
