// The victory and defeat popups: the win count, the coin claims, the rewarded skip and retry,
// and the move on to the next scene or into the level loop.
#include "game/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/tracking_proxy.h"
#include "game/presentation/top_money_behaviour.h"
#include "game/shell/level_manager.h"
#include "game/shell/round.h"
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
constexpr const char* kVictorySubtitle = "Victory Subtitle";
constexpr const char* kGameClearedText = "Game cleared! Collect your coins";
constexpr const char* kRoundClearedText = "Round cleared! Collect your coins";

// What one opening of a popup was asked to do; its buttons keep their own copy.
struct Opening {
    std::string nextSceneName;
    bool isNeedGameLoop = false;
    int playerWinsTemp = 0;  // the victory popup's win count after this win
};
using SharedOpening = std::shared_ptr<const Opening>;

// Clicks and rewards count only while their popup is up and not on its way out (a reward may
// come back after the registry itself has gone).
bool takesInput(const ff::World& world, const char* popupName) {
    if (!UIManager::Exists(world)) return false;
    const ff::UiPopup* popup = UIManager::LookUp(UIManager::Instance(world).uIPopupDic, popupName);
    return popup && popup->isShown();
}

void moveOn(const ff::World& world, const Opening& opening) {
    if (opening.isNeedGameLoop)
        LevelManager::Instance(world).GameLoop();
    else
        LevelManager::Instance(world).LoadSceneByCatalog(opening.nextSceneName);
}

void claim(const ff::World& world, const Opening& opening, PlayerMoneyCountMode mode) {
    GameManager::Instance(world).CountPlayerMoney(opening.playerWinsTemp, mode);
    UIManager::Instance(world).HidePopup(kVictoryPopup);
    moveOn(world, opening);
}

void victoryReward(const ff::World& world, const SharedOpening& opening) {
    if (!takesInput(world, kVictoryPopup)) return;
    TrackingProxy::Track(world, "Show Ad Rv", RewardedEventValue(world, kRvBonusTag));
    claim(world, *opening, PlayerMoneyCountMode::rv);
}

void defeatReward(const ff::World& world, const SharedOpening& opening) {
    if (!takesInput(world, kDefeatPopup)) return;
    TrackingProxy::Track(world, "Show Ad Rv", RewardedEventValue(world, kRvSaveTag));
    UIManager::Instance(world).HidePopup(kDefeatPopup);
    SaveManager::Instance(world).SetPlayingSceneName(opening->nextSceneName);
    moveOn(world, *opening);
}

}  // namespace

void UIManager::ShowVictoryPopup(const std::string& nextSceneName, bool isNeedGameLoop) {
    const PendingClaim claim{nextSceneName, isNeedGameLoop, SaveManager::Instance(world()).GetPlayerWinsAfterThisOne()};
    CountVictory(claim);
    ShowPendingVictoryPopup(claim);
}

void UIManager::CountVictory(const PendingClaim& claim) {
    SaveManager& save = SaveManager::Instance(world());
    TrackingProxy::Track(world(), fmt::format("Level_Achieved_{}", save.GetPlayerWins()), std::nullopt);
    TrackingProxy::Track(world(), "Level Win", LevelAndPlaygrounds(world()));
    save.SetPlayerWinsAndPendingClaim(claim);
}

void UIManager::ShowPendingVictoryPopup(const PendingClaim& pending) {
    const auto opening = std::make_shared<const Opening>(
        Opening{pending.nextSceneName, pending.isNeedGameLoop, pending.playerWinsTemp});
    ff::UiPopup* popup = LookUp(uIPopupDic, kVictoryPopup);
    if (!popup) {
        ff::log::warn("{}: \"{}\"", kNoSuchPopup, kVictoryPopup);
        return;
    }
    // The round is cleared only by the last game of the cycle, the one that loops back.
    SetTxt(kVictorySubtitle, pending.isNeedGameLoop ? kRoundClearedText : kGameClearedText);
    // show() activates the object itself; activating it first would skip the show animation.
    popup->show();
    GameManager::Instance(world()).UpdatePopupPlayerMoneyUiInfo();
    for (TopMoneyBehaviour* bar : world().findObjectsOfType<TopMoneyBehaviour>()) bar->SetPos();

    SetButtonListener("UIButton - RV CLAIM", [&world = world(), opening] {
        if (!takesInput(world, kVictoryPopup)) return;
        TrackingProxy::Track(world, "Rv Button", RewardedEventValue(world, kRvBonusTag));
        AdManager::RequestRv(world, [&world, opening] { victoryReward(world, opening); }, nullptr);
    });
    SetButtonListener("UIButton - Normal Claim", [&world = world(), opening] {
        if (!takesInput(world, kVictoryPopup)) return;
        claim(world, *opening, PlayerMoneyCountMode::normal);
    });
}

void UIManager::ShowDefeatPopup(const std::string& nextSceneName, bool isNeedGameLoop) {
    const auto opening = std::make_shared<const Opening>(Opening{nextSceneName, isNeedGameLoop});
    TrackingProxy::Track(world(), "Level Lose", LevelAndPlaygrounds(world()));

    ff::UiPopup* popup = LookUp(uIPopupDic, kDefeatPopup);
    if (!popup) {
        ff::log::warn("{}: \"{}\"", kNoSuchPopup, kDefeatPopup);
        return;
    }
    popup->show();
    // Written on every opening, so the popup never shows a balance older than the save.
    SetTxt("Defeat money", std::to_string(SaveManager::Instance(world()).GetPlayerMoney()));

    SetButtonListener("UIButton - RV NEXT", [&world = world(), opening] {
        if (!takesInput(world, kDefeatPopup)) return;
        TrackingProxy::Track(world, "Rv Button", RewardedEventValue(world, kRvSaveTag));
        AdManager::RequestRv(world, [&world, opening] { defeatReward(world, opening); }, nullptr);
    });
    SetButtonListener("UIButton - Retry", [&world = world()] {
        if (!takesInput(world, kDefeatPopup)) return;
        UIManager::Instance(world).HidePopup(kDefeatPopup);
        LevelManager::Instance(world).LoadSceneByCatalog(world.activeScene().name);
    });
}

}  // namespace fivefold
