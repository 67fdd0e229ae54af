// The autoplay agent in the tug of war: once the game's view is up it taps at a steady rate a
// quick finger can keep up (a press, its release in the next frame), on a point of the screen
// where no control is.
#include "game/autoplay/autoplay_agent.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/panel.h"
#include "game/ui/ui_manager.h"

namespace fivefold {
namespace {

constexpr const char* kTugView = "View - tug-of-war";
// One tap every this many frames: 7.5 taps a second at 60 frames a second.
constexpr std::uint64_t kFramesPerTap = 8;

}  // namespace

void AutoplayAgent::playTugOfWar(UIManager& ui) {
    const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, kTugView);
    const bool pulling = startTapped_ && view && view->isShown();
    // Every press is lifted in the next frame: the game counts new presses only.
    if (endTap()) return;
    if (!pulling || world_.time().frameCount % kFramesPerTap != 0) return;
    if (const std::optional<glm::vec2> at = pressFree()) {
        if (!tugTapping_) ff::log::info("autoplay: pulling; tapping at ({:.0f}, {:.0f})", at->x, at->y);
        tugTapping_ = true;
    }
}

}  // namespace fivefold
