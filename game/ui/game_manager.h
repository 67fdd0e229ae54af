// Coins: the claim arithmetic of the victory popup and the coin texts of the popups and store.
#pragma once

#include "engine/routine/task.h"
#include "game/shell/singleton.h"

#include <cstdint>

namespace fivefold {

enum class PlayerMoneyCountMode { normal = 0, rv = 1 };

class GameManager : public Singleton<GameManager> {
public:
    // Adds the claim for playerWinsTemp wins to the saved balance and ends the pending claim,
    // both in one write.
    void CountPlayerMoney(int playerWinsTemp, PlayerMoneyCountMode playerMoneyCountMode);
    // "Victory money", "Defeat money", "RV CLAIM +MONEY", "Normal Claim +MONEY".
    void UpdatePopupPlayerMoneyUiInfo();
    // "ViewStoreMoneyText".
    void UpdateStoreMoneyUIInfo();
    // Pulses "ViewStoreMoneyText" twice (400 ms); returns at once.
    void PurchaseFailed();

private:
    ff::Task<void> PurchaseFailedRoutine();
};

}  // namespace fivefold
