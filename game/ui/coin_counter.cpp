// The coin balance's count-up, on real time: the start screen holds the game's time at zero.
#include "game/ui/coin_counter.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "game/shell/save_manager.h"

#include <algorithm>
#include <string>

namespace fivefold {

void CoinCounter::frameStep() {
    if (!SaveManager::Exists(world())) return;
    const std::int64_t balance = SaveManager::Instance(world()).GetPlayerMoney();
    // The first time on screen shows the balance as it is; a balance that fell (a purchase)
    // shows at once too.
    if (!shown_ || balance < *shown_) {
        shown_ = balance;
        from_ = balance;
        elapsed_ = 0.0f;
    } else if (*shown_ < balance) {
        if (elapsed_ == 0.0f) from_ = *shown_;
        elapsed_ += world().time().unscaledDeltaTime();
        const float t = duration > 0.0f ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);  // fast first, settling at the end
        shown_ = from_ + static_cast<std::int64_t>(static_cast<double>(balance - from_) * eased);
        if (t >= 1.0f) shown_ = balance;
    }
    if (*shown_ == balance) elapsed_ = 0.0f;
    // Written only when it changes: a new text is laid out again.
    ff::UiLabel* label = gameObject().getComponent<ff::UiLabel>();
    if (std::string text = std::to_string(*shown_); label && label->text != text) label->text = std::move(text);
}

}  // namespace fivefold
