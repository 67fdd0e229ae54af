// The start screen's coin balance: a label that shows the saved balance and, when it has grown
// since it was last on screen (a claim on the way to this game), counts up to it, so a player
// sees the reward arrive.
#pragma once

#include "engine/scene/component.h"

#include <cstdint>
#include <optional>

namespace fivefold {

class CoinCounter : public ff::Component {
public:
    float duration = 1.0f;  // seconds of real time a count-up takes, however large

protected:
    void frameStep() override;

private:
    std::optional<std::int64_t> shown_;  // none until the first frame on screen
    std::int64_t from_ = 0;              // where the running count-up started
    float elapsed_ = 0.0f;               // of the running count-up
};

}  // namespace fivefold
