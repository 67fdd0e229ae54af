// The loading screen's progress bar.
#include "game/presentation/loading_bar.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace fivefold {

namespace {

// Quick at first, easing into full at duration, so the wait feels shorter than it is.
float fillAt(float seconds, float duration) {
    if (duration <= 0.0f) return 1.0f;
    const float t = std::clamp(seconds / duration, 0.0f, 1.0f);
    return t * (2.0f - t);
}

}  // namespace

void LoadingBar::start() {
    image = gameObject().getComponent<ff::UiImage>();
    if (!image) {
        ff::log::error("LoadingBar on '{}': the object has no Image to fill", gameObject().name());
        setEnabled(false);
        return;
    }
    image->fillAmount = fillAt(elapsed, duration);
}

void LoadingBar::frameStep() {
    if (!image) return;
    elapsed += world().time().unscaledDeltaTime();
    image->fillAmount = fillAt(elapsed, duration);
}

}  // namespace fivefold
