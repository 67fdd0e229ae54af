// The tall-screen shift of a UI rectangle.
#include "game/presentation/notch_fit.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"

namespace fivefold {

namespace {

// The tallness from which screens get the shift; in single precision this is 2.0999999.
constexpr float kTallScreen = 2.1f;

}  // namespace

void NotchFit::start() {
    ff::UiRect* rect = gameObject().getComponent<ff::UiRect>();
    if (!rect) {
        ff::log::error("NotchFit on '{}': the object has no UI rectangle to move",
                       gameObject().name());
        return;
    }
    const glm::vec2 screen = ff::UiSystem::of(world()).screenSize();
    if (screen.y / screen.x < kTallScreen) return;
    glm::vec2 position = rect->anchoredPosition();
    position.y -= bias;
    rect->setAnchoredPosition(position);
}

}  // namespace fivefold
