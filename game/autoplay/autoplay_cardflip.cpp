// The autoplay agent in the card-flip duel. While the shot icon is up it taps when the icon
// shows green and stands at the middle of its travel (the middle of the panel it moves in,
// where the target is drawn) or heads back there, so the move the icon makes before the tap
// is read cannot carry it out of the target. While the red zone is up it follows the
// pointer's turn on the screen and taps when one more frame's swing, at the step it saw last,
// will leave the pointer in the middle half of the winning angles. Which phase it is in is what
// the screen shows; the winning angles are those of the round's table, the window the red zone
// stands for. It reads nothing of the duel's own state.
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

namespace fivefold {
namespace {

// An icon this close to the middle of its travel stands there (it snaps to the middle
// whenever it crosses it).
constexpr float kAtMiddlePixels = 1.0f;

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

    if (endTap()) return;
    if (iconLastAt_ && middle && Green(icon->color)) aimShot(*middle, iconWas);
    if (flipping && pointerBefore_) flipCard();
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

void AutoplayAgent::flipCard() {
    if (!IDC::Exists(world_) || !IDC::Instance(world_).configTableSO) return;
    const ConfigTableSO& table = *IDC::Instance(world_).configTableSO;
    const float low = table.smashFangBaoWinPointerRangeMinValue;
    const float high = table.smashFangBaoWinPointerRangeMaxValue;
    const float margin = (high - low) / 4.0f;  // an empty window leaves no angle to wait for
    // The tap is read after the next frame's swing; the swing keeps its step away from the ends.
    const float next = *pointerLast_ + (*pointerLast_ - *pointerBefore_);
    if (!(low + margin < next && next < high - margin)) return;
    const std::optional<glm::vec2> at = pressFree();
    if (!at) return;
    ff::log::info("autoplay: the pointer, at {:.1f} degrees, will stand at {:.1f}, inside {:g} to {:g}; tapped at "
                  "({:.0f}, {:.0f})",
                  *pointerLast_, next, low, high, at->x, at->y);
}

}  // namespace fivefold
