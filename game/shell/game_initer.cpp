// The boot routine, in its fixed order.
#include "game/shell/game_initer.h"

#include "engine/core/log.h"
#include "game/monetize/ad_manager.h"
#include "game/shell/config.h"
#include "game/shell/data_problem.h"
#include "game/shell/level_manager.h"
#include "game/shell/save_manager.h"
#include "game/store/store_items.h"
#include "game/ui/game_manager.h"
#include "game/ui/ui_manager.h"

namespace fivefold {

void GameIniter::start() { bindTask(Boot().frame()); }

ff::Task<void> GameIniter::Boot() {
    SaveManager& save = SaveManager::Instance();
    save.GetPlayingLevelAndPlayingSceneName(playingLevel, playingSceneName);
    if (playingLevel == 0 || playingSceneName.empty()) {
        save.SetPlayingLevelAndPlayingSceneName(1, kFirstScene);
        save.SetPlayerWins(0);
        save.SetCurrentLevelNumber(1);
        save.SetTotalNumberOfPlaygrounds(0);
    }
    save.GetPlayingLevelAndPlayingSceneName(playingLevel, playingSceneName);
    ff::log::info("{}", playingLevel);

    if (isNeedInitUI) InitUI();

    if (isNeedLoadDataRes) {
        auto table = co_await LoadOrReport<ConfigTableSO>(RoundKey(playingLevel), kLoadingScreen);
        if (!table) co_return;
        IDC::Instance().configTableSO = std::move(table);
        auto hats = co_await LoadOrReport<StoreItemListSO>("Hats", kLoadingScreen);
        if (!hats) co_return;
        IDC::Instance().storeItemListSO = std::move(hats);
    }

    if (isNeedInitPlayerData) GameManager::Instance().UpdatePopupPlayerMoneyUiInfo();

    if (isNeedLoadScene) {
        co_await ff::Delay{kLoadingViewMilliseconds};
        AdManager::ShowBanner();
        UIManager::Instance().HideUIView("View - Loading");
        ff::log::info("开始跳场景");
        LevelManager::Instance().LoadSceneByCatalog(playingSceneName);
    }
}

void GameIniter::InitUI() {
    UIManager& ui = UIManager::Instance();
    ui.InitDic();
    // The store's StartStore joins this callback once the store screen is built; until then
    // the store button stays inactive in the data.
    ui.SetButtonListener("UIButton - Store_1",
                         [] { UIManager::Instance().ShowUIView("View - Store"); });
}

}  // namespace fivefold
