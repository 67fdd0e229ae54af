// A world for the UI module's tests: the five mini-game scenes and the round tables in a data
// directory of the test's own, the managers and a master canvas built in code (both surviving
// scene loads), a count of scene creations to see how often a scene was loaded, the two result
// popups on demand and the analytics events received.
#pragma once

#include "engine/app/engine_types.h"
#include "engine/scene/fields.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "game/shell/config.h"
#include "game/shell/level_manager.h"
#include "game/shell/res_manager.h"
#include "game/shell/save_manager.h"
#include "game/ui/game_manager.h"
#include "game/ui/ui_manager.h"
#include "sdk/event_journal.h"
#include "tests/engine/ui/ui_fixture.h"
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
        // Scene files here name engine types (particles, UI) too.
        static const bool engineTypes = (ff::registerEngineTypes(), true);
        (void)engineTypes;
        ff::registerComponent<SceneLoadCounter>("TestSceneLoadCounter");
        SceneLoadCounter::loads.clear();
    }

    // The data, the world in "WoodenMan", the surviving managers and an empty master canvas.
    void SetUp() override {
        writeData();
        open({fivefold::kSceneCycle.begin(), fivefold::kSceneCycle.end()});
        ff::UiSystem::of(*world).setTextEngine(std::make_shared<FixedText>());
        for (int i = 0; i < 5 && scene() != "WoodenMan"; ++i) steps(1);
        ASSERT_EQ(scene(), "WoodenMan");
        ff::GameObject& managers = world->createObject("Managers");
        managers.markSurviveSceneLoad();
        managers.addComponent<fivefold::SaveManager>();
        managers.addComponent<fivefold::ResManager>();
        managers.addComponent<fivefold::IDC>();
        managers.addComponent<fivefold::LevelManager>();
        managers.addComponent<fivefold::UIManager>();
        managers.addComponent<fivefold::GameManager>();
        canvas = &world->createObject(fivefold::kMasterCanvas);
        canvas->markSurviveSceneLoad();
        canvas->addComponent<ff::Canvas>();
    }

    // Rounds 1 to 3 told apart by their player speed; the last round is 3.
    virtual void writeData() {
        nlohmann::json catalogue = {
            {"GameMaxLevelSO", {{"type", "GameMaxLevelSO"}, {"file", "max.json"}}}};
        for (const char* name : fivefold::kSceneCycle) {
            catalogue[name] = {{"type", "scene"}, {"file", std::string("scenes/") + name + ".json"}};
            write(std::string("scenes/") + name + ".json",
                  nlohmann::json{{"objects", nlohmann::json::array({{
                                                 {"name", std::string(name) + " Ground"},
                                                 {"components", {{{"type", "TestSceneLoadCounter"}}}},
                                             }})}}
                      .dump());
        }
        for (int round = 1; round <= 3; ++round) {
            const std::string file = "round" + std::to_string(round) + ".json";
            catalogue[fivefold::RoundKey(round)] = {{"type", "ConfigTableSO"}, {"file", file}};
            write(file, nlohmann::json{{"playerMoveSpeed", round * 10.0}}.dump());
        }
        write("max.json", R"({"GameMaxLevel": 3})");
        write("catalog.json", nlohmann::json{{"assets", catalogue}}.dump());
    }

    std::string scene() const { return world->activeScene().name; }
    int loadsOf(const std::string& name) const {
        auto it = SceneLoadCounter::loads.find(name);
        return it == SceneLoadCounter::loads.end() ? 0 : it->second;
    }

    // A UI object under parent (the canvas when none), filling it unless placed.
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

    // A press and a release through the event system, a frame each.
    void tap(glm::vec2 at) {
        world->input().queuePointer(ff::PointerAction::Down, at);
        steps(1);
        world->input().queuePointer(ff::PointerAction::Up, at);
        steps(1);
    }

    fivefold::UIManager& ui() const { return fivefold::UIManager::Instance(*world); }
    bool active(const std::string& name) const {
        const ff::GameObject* o = world->findAll(name, true).empty() ? nullptr
                                                                    : world->findAll(name, true).front();
        return o != nullptr && o->activeInHierarchy();
    }
    std::string text(const std::string& name) const { return ui().textLabelDic.at(name)->text; }

    // The victory popup with its labels and claim buttons, the defeat popup with its label and
    // skip and retry buttons; the rewarded button of each on the left, the other on the right.
    static inline const glm::vec2 kLeftButton{300, 800};
    static inline const glm::vec2 kRightButton{780, 800};
    void resultPopups() {
        ff::GameObject& victory = control<ff::UiPopup>("UIPopup - Victory").gameObject();
        for (const char* name : {"Victory money", "RV CLAIM +MONEY", "Normal Claim +MONEY"})
            control<ff::UiLabel>(name, &victory);
        button("UIButton - RV CLAIM", kLeftButton, &victory);
        button("UIButton - Normal Claim", kRightButton, &victory);
        ff::GameObject& defeat = control<ff::UiPopup>("UIPopup - Defeat").gameObject();
        control<ff::UiLabel>("Defeat money", &defeat);
        button("UIButton - RV NEXT", kLeftButton, &defeat);
        button("UIButton - Retry", kRightButton, &defeat);
    }

    // What the world's analytics SDK received, as (name, value).
    using Tracked = std::pair<std::string, std::optional<std::string>>;
    std::vector<Tracked> tracked() const {
        std::vector<Tracked> out;
        for (const sdk::EventRecord& r : journal().since(0).records)
            if (r.sdk == "analytics") out.emplace_back(r.name, r.value);
        return out;
    }

    ff::GameObject* canvas = nullptr;
};

}  // namespace fftest
