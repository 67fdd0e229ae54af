// The autoplay agent in the card-flip duel. While the shot icon is up it taps when the icon
// shows green and stands at the middle of its travel (the middle of the panel it moves in,
// where the target is drawn) or heads back there, so the move the icon makes before the tap
// is read cannot carry it out of the target. While the red zone is up it follows the
// pointer's turn on the screen and taps when one more frame's swing, at the step it saw last,
// will leave the pointer in the middle half of the winning angles. Which phase it is in is what
// the screen shows; the winning angles are those of the round's table, the window the red zone
// stands for. It reads nothing of the duel's own state.
//
// The human-like player cannot tap on the frame it sees: it times each tap. It watches the
// icon, then the pointer, swing back and forth through the middle until it has seen a steady
// rhythm (three turns at the ends of the travel), then, at a turn, aims at the next pass
// through the middle it can still make a reaction time later, one or more beats on when the
// return is quicker than its reaction. Its tap lands off that moment by a timing error that
// grows with how far ahead it had to foresee the pass.
#include "game/autoplay/autoplay_agent.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "game/games/cardflip/smash_fang_bao_player.h"
#include "game/shell/config.h"
#include "game/ui/ui_manager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace fivefold {
namespace {

// An icon this close to the middle of its travel stands there (it snaps to the middle
// whenever it crosses it).
constexpr float kAtMiddlePixels = 1.0f;

// A fingertip's tap lands this far (one deviation) from the moment it is meant for, however
// well the moment is foreseen: tens of milliseconds, as people tap to a beat.
constexpr double kTapJitterSeconds = 0.025;
// And the foreseen moment itself drifts by this share of how far ahead it lies, the way a
// person's sense of a sub-second interval does.
constexpr double kForesightDrift = 0.07;
// Two beats between turns that differ by more than this share are not yet a rhythm to time.
constexpr double kSteadyBeat = 0.15;

bool Shown(const ff::UiImage* image) { return image && image->gameObject().activeInHierarchy(); }

bool Green(const glm::vec4& colour) { return colour.g > 0.5f && colour.r < 0.5f; }

// The centre on the screen of a UI object's rect, as of this frame's layout; null for an
// object without one.
std::optional<glm::vec2> CentreOf(ff::World& world, const ff::GameObject* object) {
    ff::UiRect* rect = object ? object->getComponent<ff::UiRect>() : nullptr;
    if (!rect) return std::nullopt;
    ff::UiSystem::of(world).updateLayout();
    return rect->screenRect().center();
}

// The pointer's turn about the screen's normal in degrees, counter-clockwise positive; read so
// that either sign of the same rotation's quaternion gives the same angle.
float TurnOf(const ff::UiImage& pointer) {
    return glm::degrees(glm::roll(pointer.gameObject().transform().rotation()));
}

// The round's table, whose winning angles the red zone stands for; null before one is loaded.
const ConfigTableSO* RoundTable(ff::World& world) {
    return IDC::Exists(world) ? IDC::Instance(world).configTableSO.get() : nullptr;
}

}  // namespace

void AutoplayAgent::playCardFlip(UIManager& ui) {
    const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, SmashFangBao::kSmashFangBaoView);
    const ff::UiImage* icon = UIManager::LookUp(ui.imageDic, SmashFangBao::kShotIconImage);
    const ff::UiImage* zone = UIManager::LookUp(ui.imageDic, SmashFangBao::kRedZoneImage);
    const ff::UiImage* pointer = UIManager::LookUp(ui.imageDic, SmashFangBao::kPointerImage);
    const bool playing = startTapped_ && view && view->isShown();
    const bool aiming = playing && Shown(icon);
    const bool flipping = playing && !aiming && Shown(zone) && pointer;

    // What the screen shows is kept every frame, the frame of a release too.
    const std::optional<glm::vec2> iconWas = iconLastAt_;
    iconLastAt_ = aiming ? CentreOf(world_, &icon->gameObject()) : std::nullopt;
    const std::optional<glm::vec2> middle = aiming ? CentreOf(world_, icon->gameObject().parent()) : std::nullopt;
    pointerBefore_ = flipping ? pointerLast_ : std::nullopt;
    pointerLast_ = flipping ? std::optional<float>(TurnOf(*pointer)) : std::nullopt;
    // A tap is read after the next frame's swing, at the step seen last.
    const std::optional<float> pointerNext =
        pointerBefore_ ? std::optional<float>(2.0f * *pointerLast_ - *pointerBefore_) : std::nullopt;

    // The human-like player takes in every look, the frame of a release too.
    if (human_) {
        if (iconLastAt_ && middle)
            watchCardFlip(false, glm::distance(*iconLastAt_, *middle), Green(icon->color));
        else if (flipping)
            watchCardFlip(true, std::abs(*pointerLast_), false);
        else
            cardFlipWatch_ = {};
    }
    if (endTap()) return;
    if (human_) {
        tapCardFlipAsPlanned(pointerNext);
        return;
    }
    if (iconLastAt_ && middle && Green(icon->color)) aimShot(*middle, iconWas);
    if (pointerNext) flipCard(*pointerNext);
}

void AutoplayAgent::aimShot(glm::vec2 middle, const std::optional<glm::vec2>& iconWas) {
    const float fromMiddle = glm::distance(*iconLastAt_, middle);
    const bool homing = iconWas && fromMiddle < glm::distance(*iconWas, middle);
    if (!homing && fromMiddle > kAtMiddlePixels) return;
    const std::optional<glm::vec2> at = pressFree();
    if (!at) return;
    ff::log::info("autoplay: the shot icon shows green {:.0f} px from the middle of its travel; tapped at "
                  "({:.0f}, {:.0f})",
                  fromMiddle, at->x, at->y);
}

void AutoplayAgent::flipCard(float next) {
    const ConfigTableSO* table = RoundTable(world_);
    if (!table) return;
    const float low = table->smashFangBaoWinPointerRangeMinValue;
    const float high = table->smashFangBaoWinPointerRangeMaxValue;
    const float margin = (high - low) / 4.0f;  // an empty window leaves no angle to wait for
    // The middle half: the swing keeps its step away from the ends.
    if (!(low + margin < next && next < high - margin)) return;
    const std::optional<glm::vec2> at = pressFree();
    if (!at) return;
    ff::log::info("autoplay: the pointer, at {:.1f} degrees, will stand at {:.1f}, inside {:g} to {:g}; tapped at "
                  "({:.0f}, {:.0f})",
                  *pointerLast_, next, low, high, at->x, at->y);
}

void AutoplayAgent::watchCardFlip(bool pointerPhase, float fromMiddle, bool green) {
    CardFlipWatch& watch = cardFlipWatch_;
    if (watch.pointerPhase != pointerPhase) {
        watch = {};
        watch.pointerPhase = pointerPhase;
    }
    const double at = now();
    if (green) watch.greenReach = std::max(watch.greenReach, fromMiddle);
    // Farther from the middle than the look before and the one after: the end of the travel.
    const bool turned = watch.before && watch.last && *watch.before < *watch.last && fromMiddle < *watch.last;
    if (turned) {
        watch.turnsAt.push_back(watch.lastAt);
        if (watch.turnsAt.size() > 3) watch.turnsAt.pop_front();
    }
    const std::optional<float> last = watch.last;
    watch.lookSeconds = last ? at - watch.lastAt : 0.0;
    watch.before = last;
    watch.last = fromMiddle;
    watch.lastAt = at;
    if (turned && !watch.tapAt && watch.lookSeconds > 0.0)
        planCardFlipTap(static_cast<float>((*last - fromMiddle) / watch.lookSeconds));
}

void AutoplayAgent::planCardFlipTap(float speed) {
    CardFlipWatch& watch = cardFlipWatch_;
    if (watch.turnsAt.size() < 3 || speed <= 0.0f) return;
    const double beat = watch.turnsAt[2] - watch.turnsAt[1];
    // Unsure of the rhythm: it watches another swing rather than guess.
    if (std::abs(beat - (watch.turnsAt[1] - watch.turnsAt[0])) > kSteadyBeat * beat) return;
    const double seen = watch.lastAt;
    const double reaction = human_->reaction();
    double pass = seen + *watch.last / speed;
    bool pastATurn = false;
    while (pass < seen + reaction) {
        pass += beat;
        pastATurn = true;
    }
    // On the straight way back it keeps watching until it commits, a reaction time before the
    // tap; past a turn it foresees the pass from the turn it saw.
    const double ahead = pastATurn ? pass - seen : reaction;
    const double deviation = std::hypot(kTapJitterSeconds, kForesightDrift * ahead);
    const double error = human_->normal(0.0f, static_cast<float>(deviation));
    watch.tapAt = std::max(seen + reaction, pass + error);
    ff::log::info("autoplay: the {} turned back {:.1f} {} from the middle; tapping for its pass in {:.2f} s{}, "
                  "{:+.0f} ms off",
                  watch.pointerPhase ? "pointer" : "shot icon", *watch.last, watch.pointerPhase ? "degrees" : "px",
                  pass - seen, pastATurn ? ", past the next turn" : "", (*watch.tapAt - pass) * 1000.0);
}

void AutoplayAgent::tapCardFlipAsPlanned(std::optional<float> pointerNext) {
    CardFlipWatch& watch = cardFlipWatch_;
    if (!watch.tapAt || !watch.last || !watch.before) return;
    // A press at a frame's start is read after that frame's move, which the next look shows: it
    // goes in the frame whose move ends nearest the moment planned.
    if (now() + 1.5 * watch.lookSeconds < *watch.tapAt) return;
    if (watch.pointerPhase) {
        const ConfigTableSO* table = RoundTable(world_);
        const bool inside = table && pointerNext && table->smashFangBaoWinPointerRangeMinValue < *pointerNext &&
                            *pointerNext < table->smashFangBaoWinPointerRangeMaxValue;
        if (!inside) noteRisk("stopped the pointer outside the red zone");
    } else if (std::abs(2.0f * *watch.last - *watch.before) > watch.greenReach) {
        noteRisk("tapped the shot icon off the green");
    }
    const std::optional<glm::vec2> at = pressFree();
    if (!at) return;
    watch.tapAt.reset();
    ff::log::info("autoplay: tapped at ({:.0f}, {:.0f}) for the {}'s pass", at->x, at->y,
                  watch.pointerPhase ? "pointer" : "shot icon");
}

}  // namespace fivefold
