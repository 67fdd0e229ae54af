// The coin claim of the victory popup, the coin texts, and the store's failed-purchase pulse.
#include "game/ui/game_manager.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "game/shell/save_manager.h"
#include "game/ui/ui_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>

namespace fivefold {
namespace {

// Turns a win count into coins and shows balances in the popup and store texts. CountPlayerMoney
// changes only the save; the labels follow when one of the Update methods is called, which read
// the save afresh. The purchase pulse runs apart from both as a coroutine and touches only the
// label's scale.
constexpr std::int64_t kClaimCap = 10000;
constexpr int kPulseMilliseconds = 100;
constexpr float kPulseScale = 1.1f;

std::int64_t claimBase(PlayerMoneyCountMode mode) {
    switch (mode) {
        case PlayerMoneyCountMode::normal: return 100;
        case PlayerMoneyCountMode::rv: return 500;
    }
    // Reached only by a value outside the enum, which then earns nothing.
    return 0;
}

// Wide enough that no win count can wrap the product.
std::int64_t claimShown(int wins, PlayerMoneyCountMode mode) {
    return static_cast<std::int64_t>(wins) * claimBase(mode);
}

// Clamps while the value is still 64 bits wide, since narrowing first would already have lost the
// excess.
int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

void GameManager::CountPlayerMoney(int playerWinsTemp, PlayerMoneyCountMode playerMoneyCountMode) {
    SaveManager& save = SaveManager::Instance(world());
    const std::int64_t balance = save.GetPlayerMoney();
    // The cap applies to one claim, not to the balance: 25 wins in rv mode give 12500 and pay
    // 10000, while in normal mode they pay 2500.
    const std::int64_t amount = std::min(claimShown(playerWinsTemp, playerMoneyCountMode), kClaimCap);
    // The balance stops at the largest int rather than wrapping into debt.
    save.SetPlayerMoneyAndClearPendingClaim(clampToInt(balance + amount));
}

void GameManager::UpdatePopupPlayerMoneyUiInfo() {
    SaveManager& save = SaveManager::Instance(world());
    const int wins = save.GetPlayerWins();
    const std::string balance = std::to_string(save.GetPlayerMoney());
    UIManager& ui = UIManager::Instance(world());
    ui.SetTxt("Victory money", balance);
    ui.SetTxt("Defeat money", balance);
    ui.SetTxt("RV CLAIM +MONEY", fmt::format("+{}", claimShown(wins, PlayerMoneyCountMode::rv)));
    ui.SetTxt("Normal Claim +MONEY",
              fmt::format("+{}", claimShown(wins, PlayerMoneyCountMode::normal)));
}

void GameManager::UpdateStoreMoneyUIInfo() {
    UIManager::Instance(world()).SetTxt("ViewStoreMoneyText",
                                 std::to_string(SaveManager::Instance(world()).GetPlayerMoney()));
}

// The task is dropped on purpose, so the caller does not wait for the pulse.
void GameManager::PurchaseFailed() { (void)PurchaseFailedRoutine(); }

ff::Task<void> GameManager::PurchaseFailedRoutine() {
    const UiDic<ff::UiLabel>& labels = UIManager::Instance(world()).textLabelDic;
    auto it = labels.find("ViewStoreMoneyText");
    if (it == labels.end()) {
        ff::log::error("GameManager: \"ViewStoreMoneyText\" is not registered; no pulse");
        co_return;
    }
    // Checked handle: if the label goes mid-pulse, the routine ends with a logged error.
    const ff::Ref<ff::UiLabel> text = it->second;
    // Each pass holds the larger scale for 100 ms and the normal one for 100 ms, and ends at scale
    // 1, so the label is left at normal size.
    for (int pulse = 0; pulse < 2; ++pulse) {
        text->transform().setLocalScale(glm::vec3(kPulseScale));
        co_await ff::Delay{kPulseMilliseconds};
        text->transform().setLocalScale(glm::vec3(1.0f));
        co_await ff::Delay{kPulseMilliseconds};
    }
}

}  // namespace fivefold
