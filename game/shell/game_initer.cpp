// The boot routine, in its fixed order.
#include "game/shell/game_initer.h"

#include "engine/assets/asset_store.h"
#include "engine/core/log.h"
#include "game/monetize/ad_manager.h"
#include "game/shell/config.h"
#include "game/shell/data_problem.h"
#include "game/shell/level_manager.h"
#include "game/shell/save_manager.h"
#include "game/store/store_items.h"
#include "game/store/store_manager.h"
#include "game/ui/game_manager.h"
#include "game/ui/ui_manager.h"

#include <optional>

namespace fivefold {

void GameIniter::start() { (void)Boot(); }

ff::Task<void> GameIniter::Boot() {
    SaveManager& save = SaveManager::Instance(world());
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
        // A save from a build with more rounds: the table is not missing from this build, it
        // was never in it, and reinstalling would not help.
        if (!world().service<ff::AssetStore>().contains(RoundKey(playingLevel))) {
            ReportRoundNotInThisBuild(world(), playingLevel, kLoadingScreen);
            co_return;
        }
        auto table = co_await LoadOrReport<ConfigTableSO>(*this, RoundKey(playingLevel), kLoadingScreen);
        if (!table) co_return;
        IDC::Instance(world()).configTableSO = std::move(table);
        auto hats = co_await LoadOrReport<StoreItemListSO>(*this, "Hats", kLoadingScreen);
        if (!hats) co_return;
        IDC::Instance(world()).storeItemListSO = std::move(hats);
    }

    if (isNeedInitPlayerData) GameManager::Instance(world()).UpdatePopupPlayerMoneyUiInfo();

    if (isNeedLoadScene) {
        co_await ff::Delay{kLoadingViewMilliseconds};
        AdManager::ShowBanner(world());
        UIManager::Instance(world()).HideUIView("View - Loading");
        ff::log::info("开始跳场景");
        LevelManager::Instance(world()).LoadSceneByCatalog(playingSceneName);
        // A win whose claim an earlier run never paid: its popup covers the start screen, so
        // the coins are taken before the next game can start. A run that ended before its
        // victory popup opened had not counted the win yet.
        if (const std::optional<PendingClaim> claim = save.ReadPendingClaim()) {
            UIManager& ui = UIManager::Instance(world());
            if (claim->playerWinsTemp > save.GetPlayerWins()) ui.CountVictory(*claim);
            ui.ShowPendingVictoryPopup(*claim);
        }
    }
}

void GameIniter::InitUI() {
    UIManager& ui = UIManager::Instance(world());
    ui.InitDic();
    ui.SetButtonListener("UIButton - Store_1", [&world = world()] {
        UIManager& ui = UIManager::Instance(world);
        ui.ShowUIView(kStoreView);
        // Shown first: the store's component is created when its view first becomes active.
        const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, kStoreView);
        StoreManager* store = view ? view->gameObject().getComponent<StoreManager>() : nullptr;
        if (!store) {
            ff::log::error("GameIniter: \"{}\" has no StoreManager; the store shows no hats", kStoreView);
            return;
        }
        store->StartStore();
    });
}

}  // namespace fivefold
