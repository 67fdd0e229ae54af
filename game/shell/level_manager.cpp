// Scene loading through the asset store and the level loop that advances the round.
#include "game/shell/level_manager.h"

#include "engine/assets/asset_store.h"
#include "engine/core/log.h"
#include "game/shell/config.h"
#include "game/shell/data_problem.h"
#include "game/shell/res_manager.h"
#include "game/shell/save_manager.h"
#include "game/ui/ui_manager.h"

namespace fivefold {

void LevelManager::LoadSceneByCatalog(const std::string& targetSceneName) {
    UIManager::Instance(world()).ShowUIView("View - Main Menu");
    (void)LoadSceneRoutine(targetSceneName);
}

ff::Task<void> LevelManager::LoadSceneRoutine(std::string targetSceneName) {
    try {
        co_await world().service<ff::AssetStore>().loadScene(targetSceneName);
        co_return;
    } catch (...) {
        // Logged by the store; the player gets the message below.
    }
    ReportMissingData(world(), targetSceneName, kStartScreen);
}

void LevelManager::GameLoop() { (void)GameLoopRoutine(); }

// Its failures are told on the loading screen, which covers the finished game: its start
// screen would offer a start button for a game that is over.
ff::Task<void> LevelManager::GameLoopRoutine() {
    const auto maxLevel = co_await LoadOrReport<GameMaxLevelSO>(*this, "GameMaxLevelSO", kLoadingScreen);
    if (!maxLevel) co_return;

    SaveManager& save = SaveManager::Instance(world());
    const int level = save.GetPlayingLevel();
    const int next = level < maxLevel->GameMaxLevel ? level + 1 : maxLevel->GameMaxLevel;
    save.SetPlayingLevelAndPlayingSceneName(next, kFirstScene);
    int playingLevel = 0;
    std::string playingSceneName;
    save.GetPlayingLevelAndPlayingSceneName(playingLevel, playingSceneName);

    UIManager::Instance(world()).ShowUIView("View - Main Menu", "View - Loading");
    const auto table = co_await LoadOrReport<ConfigTableSO>(*this, RoundKey(playingLevel), kLoadingScreen);
    if (!table) co_return;
    IDC::Instance(world()).configTableSO = table;
    LoadSceneByCatalog(playingSceneName);
}

}  // namespace fivefold
