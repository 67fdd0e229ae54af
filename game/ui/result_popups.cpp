// The victory and defeat popups: the win count, the coin claims, the rewarded skip and retry,
// and the move on to the next scene or into the level loop.
#include "game/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/tracking_proxy.h"
#include "game/presentation/top_money_behaviour.h"
#include "game/shell/level_manager.h"
#include "game/shell/save_manager.h"
#include "game/ui/game_manager.h"

#include <fmt/format.h>

#include <limits>
#include <memory>

namespace fivefold {
namespace {

constexpr const char* kVictoryPopup = "UIPopup - Victory";
constexpr const char* kDefeatPopup = "UIPopup - Defeat";
constexpr const char* kNoSuchPopup = "不存在此弹窗";
constexpr const char* kVictoryRvTag = "BONUSBONUS";
constexpr const char* kDefeatRvTag = "SAVESAVE";

// What one opening of a popup was asked to do; its buttons keep their own copy.
struct Opening {
    std::string nextSceneName;
    bool isNeedGameLoop = false;
    int playerWinsTemp = 0;  // the victory popup's win count after this win
};
using SharedOpening = std::shared_ptr<const Opening>;

// "C,P": the saved level number and number of playgrounds, read now.
std::string levelValue() {
    const SaveManager& save = SaveManager::Instance();
    return fmt::format("{},{}", save.GetCurrentLevelNumber(), save.GetTotalNumberOfPlaygrounds());
}

std::string rvValue(const char* tag) { return fmt::format("{},{}", levelValue(), tag); }

// Clicks and rewards count only while their popup is up and not on its way out (a reward may
// come back after the registry itself has gone).
bool takesInput(const char* popupName) {
    if (!UIManager::Exists()) return false;
    const ff::UiPopup* popup = UIManager::LookUp(UIManager::Instance().uIPopupDic, popupName);
    return popup && popup->isShown();
}

void moveOn(const Opening& opening) {
    if (opening.isNeedGameLoop)
        LevelManager::Instance().GameLoop();
    else
        LevelManager::Instance().LoadSceneByCatalog(opening.nextSceneName);
}

void claim(const Opening& opening, PlayerMoneyCountMode mode) {
    GameManager::Instance().CountPlayerMoney(opening.playerWinsTemp, mode);
    UIManager::Instance().HidePopup(kVictoryPopup);
    moveOn(opening);
}

void victoryReward(const SharedOpening& opening) {
    if (!takesInput(kVictoryPopup)) return;
    TrackingProxy::Track("Show Ad Rv", rvValue(kVictoryRvTag));
    claim(*opening, PlayerMoneyCountMode::rv);
}

void defeatReward(const SharedOpening& opening) {
    if (!takesInput(kDefeatPopup)) return;
    TrackingProxy::Track("Show Ad Rv", rvValue(kDefeatRvTag));
    UIManager::Instance().HidePopup(kDefeatPopup);
    SaveManager::Instance().SetPlayingSceneName(opening->nextSceneName);
    moveOn(*opening);
}

// One win more; a count already at the largest int stays there instead of wrapping.
int countWin(SaveManager& save) {
    const int wins = save.GetPlayerWins();
    save.SetPlayerWins(wins < std::numeric_limits<int>::max() ? wins + 1 : wins);
    return save.GetPlayerWins();
}

}  // namespace

void UIManager::ShowVictoryPopup(const std::string& nextSceneName, bool isNeedGameLoop) {
    SaveManager& save = SaveManager::Instance();
    TrackingProxy::Track(fmt::format("Level_Achieved_{}", save.GetPlayerWins()), std::nullopt);
    TrackingProxy::Track("Level Win", levelValue());
    const auto opening =
        std::make_shared<const Opening>(Opening{nextSceneName, isNeedGameLoop, countWin(save)});

    ff::UiPopup* popup = LookUp(uIPopupDic, kVictoryPopup);
    if (!popup) {
        ff::log::warn("{}: \"{}\"", kNoSuchPopup, kVictoryPopup);
        return;
    }
    // show() activates the object itself; activating it first would skip the show animation.
    popup->show();
    GameManager::Instance().UpdatePopupPlayerMoneyUiInfo();
    for (TopMoneyBehaviour* bar : world().findObjectsOfType<TopMoneyBehaviour>()) bar->SetPos();

    SetButtonListener("UIButton - RV CLAIM", [opening] {
        if (!takesInput(kVictoryPopup)) return;
        TrackingProxy::Track("Rv Button", rvValue(kVictoryRvTag));
        AdManager::RequestRv([opening] { victoryReward(opening); }, nullptr);
    });
    SetButtonListener("UIButton - Normal Claim", [opening] {
        if (!takesInput(kVictoryPopup)) return;
        claim(*opening, PlayerMoneyCountMode::normal);
    });
}

void UIManager::ShowDefeatPopup(const std::string& nextSceneName, bool isNeedGameLoop) {
    const auto opening = std::make_shared<const Opening>(Opening{nextSceneName, isNeedGameLoop});
    TrackingProxy::Track("Level Lose", levelValue());

    ff::UiPopup* popup = LookUp(uIPopupDic, kDefeatPopup);
    if (!popup) {
        ff::log::warn("{}: \"{}\"", kNoSuchPopup, kDefeatPopup);
        return;
    }
    popup->show();
    // Written on every opening, so the popup never shows a balance older than the save.
    SetTxt("Defeat money", std::to_string(SaveManager::Instance().GetPlayerMoney()));

    SetButtonListener("UIButton - RV NEXT", [opening] {
        if (!takesInput(kDefeatPopup)) return;
        TrackingProxy::Track("Rv Button", rvValue(kDefeatRvTag));
        AdManager::RequestRv([opening] { defeatReward(opening); }, nullptr);
    });
    SetButtonListener("UIButton - Retry", [] {
        if (!takesInput(kDefeatPopup)) return;
        UIManager& ui = UIManager::Instance();
        ui.HidePopup(kDefeatPopup);
        LevelManager::Instance().LoadSceneByCatalog(ui.world().activeScene().name);
    });
}

}  // namespace fivefold
