// A world for the UI module's tests on the shell's world: the five mini-game scenes and the
// round tables in a data directory of the test's own, the managers and an empty master canvas
// (both surviving scene loads) in "WoodenMan", a count of scene creations to see how often a
// scene was loaded, and the two result popups on demand.
#pragma once

#include "engine/scene/fields.h"
#include "engine/ui/panel.h"
#include "game/shell/level_manager.h"
#include "game/shell/res_manager.h"
#include "game/shell/save_manager.h"
#include "game/ui/game_manager.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fftest {

// On the root of every mini-game scene: counts how often each scene was created.
class SceneLoadCounter : public ff::Component {
public:
    static inline std::map<std::string, int> loads;

protected:
    void onCreate() override { ++loads[world().activeScene().name]; }
};

class UiGameWorld : public ShellWorld {
protected:
    UiGameWorld() {
        static const std::shared_ptr<const ff::TypeRegistry> types =
            typesFrom(*gameTypes(), [](ff::TypeRegistry& t) {
                ff::registerComponent<SceneLoadCounter>(t, "TestSceneLoadCounter");
            });
        worldTypes = types;
        SceneLoadCounter::loads.clear();
    }

    void SetUp() override {
        writeData();
        open(WorldParts()
                 .scenes({fivefold::kSceneCycle.begin(), fivefold::kSceneCycle.end()})
                 .managers({"SaveManager", "ResManager", "IDC", "LevelManager", "UIManager", "GameManager"})
                 .masterCanvas());
        awaitScene("WoodenMan");
    }

    // Rounds 1 to 3 told apart by their player speed; the last round is 3.
    virtual void writeData() {
        for (const char* name : fivefold::kSceneCycle)
            writeScene(name, {desc::object(std::string(name) + " Ground", {"TestSceneLoadCounter"})});
        for (int round = 1; round <= 3; ++round)
            writeAsset(fivefold::RoundKey(round), "ConfigTableSO", "round" + std::to_string(round) + ".json",
                       nlohmann::json{{"playerMoveSpeed", round * 10.0}}.dump());
        writeAsset("GameMaxLevelSO", "GameMaxLevelSO", "max.json", R"({"GameMaxLevel": 3})");
    }

    int loadsOf(const std::string& name) const {
        auto it = SceneLoadCounter::loads.find(name);
        return it == SceneLoadCounter::loads.end() ? 0 : it->second;
    }

    // A save in the middle of a game: level 7 with six playgrounds so far (so the events carry
    // "7,6"), playing round 1 at "WoodenMan".
    void saveMidGame() {
        save->setInt("CurrentLevelNumber", 7);
        save->setInt("TotalNumberOfPlaygrounds", 6);
        save->setInt("PlayingLevel", 1);
        save->setString("PlayingSceneName", "WoodenMan");
    }

    // The victory popup with its labels and claim buttons, the defeat popup with its label and
    // skip and retry buttons; the rewarded button of each on the left, the other on the right.
    static inline const glm::vec2 kLeftButton{300, 800};
    static inline const glm::vec2 kRightButton{780, 800};
    void resultPopups() {
        ff::GameObject& victory = control<ff::UiPopup>("UIPopup - Victory").gameObject();
        for (const char* name : {"Victory money", "Victory Subtitle", "RV CLAIM +MONEY", "Normal Claim +MONEY"})
            control<ff::UiLabel>(name, &victory);
        button("UIButton - RV CLAIM", kLeftButton, &victory);
        button("UIButton - Normal Claim", kRightButton, &victory);
        ff::GameObject& defeat = control<ff::UiPopup>("UIPopup - Defeat").gameObject();
        control<ff::UiLabel>("Defeat money", &defeat);
        button("UIButton - RV NEXT", kLeftButton, &defeat);
        button("UIButton - Retry", kRightButton, &defeat);
    }
};

}  // namespace fftest
