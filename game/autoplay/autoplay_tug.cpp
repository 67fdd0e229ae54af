// The autoplay agent in the tug of war: once the game's view is up it taps on a point of the
// screen where no control is. The perfect agent taps at a steady rate a quick finger can keep
// up (a press, its release in the next frame). The human-like player starts a reaction time
// after the pull shows and then taps at its own pace: a sustained rate of its own, uneven
// intervals, a finger that rests on the glass for part of each one and slows as the pull
// wears on.
#include "game/autoplay/autoplay_agent.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/panel.h"
#include "game/ui/ui_manager.h"

#include <algorithm>

namespace fivefold {
namespace {

constexpr const char* kTugView = "View - tug-of-war";
// One tap every this many frames: 7.5 taps a second at 60 frames a second.
constexpr std::uint64_t kFramesPerTap = 8;

// A person's sustained one-finger tapping on a phone, taps a second: spread from person to
// person about a middling rate, never faster than the perfect agent's.
constexpr float kMeanTapRate = 5.5f, kTapRateSpread = 0.8f, kSlowestTapRate = 3.5f, kFastestTapRate = 7.5f;
// Each interval strays from the rhythm by this share of it (one standard deviation), within
// the bounds of a finger that keeps a beat at all.
constexpr float kIntervalJitter = 0.08f, kMostJitter = 0.3f;
// The share of its rate a person loses for each second of the pull, and the least share a
// tired finger still keeps.
constexpr float kMeanFatigue = 0.005f, kFatigueSpread = 0.002f, kMostFatigue = 0.012f, kTiredShare = 0.6f;
// The share of each interval the fingertip stays on the glass.
constexpr double kContactShare = 0.4;

}  // namespace

AutoplayAgent::TugHand AutoplayAgent::TugHand::of(HumanLimits& human) {
    TugHand hand;
    hand.tapsPerSecond = std::clamp(human.normal(kMeanTapRate, kTapRateSpread), kSlowestTapRate, kFastestTapRate);
    hand.fatiguePerSecond = std::clamp(human.normal(kMeanFatigue, kFatigueSpread), 0.0f, kMostFatigue);
    return hand;
}

double AutoplayAgent::TugHand::interval(HumanLimits& human, double pulledFor) const {
    const double tired = std::max(double(kTiredShare), 1.0 - fatiguePerSecond * pulledFor);
    const double stray = std::clamp(human.normal(0.0f, kIntervalJitter), -kMostJitter, kMostJitter);
    return (1.0 + stray) / (tapsPerSecond * tired);
}

void AutoplayAgent::playTugOfWar(UIManager& ui) {
    const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, kTugView);
    const bool pulling = startTapped_ && view && view->isShown();
    if (human_) {
        pullAsHuman(pulling);
        return;
    }
    // Every press is lifted in the next frame: the game counts new presses only.
    if (endTap()) return;
    if (!pulling || world_.time().frameCount % kFramesPerTap != 0) return;
    if (const std::optional<glm::vec2> at = pressFree()) {
        if (!tugTapping_) ff::log::info("autoplay: pulling; tapping at ({:.0f}, {:.0f})", at->x, at->y);
        tugTapping_ = true;
    }
}

// The taps keep to the finger's own beat, not to the frames: a frame only sees whether the
// finger went down since the last one.
void AutoplayAgent::pullAsHuman(bool pulling) {
    if (!pulling) {
        endTap();
        tugPullSeenAt_.reset();
        return;
    }
    if (!tugHand_) {
        tugHand_ = TugHand::of(*human_);
        ff::log::info("autoplay: this player taps {:.2f} times a second, losing {:.1f} % of that each second",
                      tugHand_->tapsPerSecond, tugHand_->fatiguePerSecond * 100.0f);
    }
    if (!tugPullSeenAt_) {
        tugPullSeenAt_ = now();
        tugNextTapAt_ = now() + human_->reaction();
    }
    if (holding_) {
        if (now() >= tugLiftAt_) endTap();
        return;
    }
    if (now() < tugNextTapAt_) return;
    if (const std::optional<glm::vec2> at = pressFree()) {
        if (!tugTapping_) ff::log::info("autoplay: pulling; tapping at ({:.0f}, {:.0f})", at->x, at->y);
        tugTapping_ = true;
        const double interval = tugHand_->interval(*human_, now() - *tugPullSeenAt_);
        tugLiftAt_ = now() + kContactShare * interval;
        tugNextTapAt_ = std::max(tugNextTapAt_ + interval, tugLiftAt_);
        noteRisk("pulled too slowly");
    }
}

}  // namespace fivefold
