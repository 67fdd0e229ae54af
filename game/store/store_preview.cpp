// The store's preview stage (see the header).
#include "game/store/store_preview.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"

namespace fivefold {

// Polls the store view and lets its visibility drive both camera and turning; start switches the
// camera off before the first frame step.
void StorePreview::start() {
    if (!storeView || !previewCamera)
        ff::log::warn("StorePreview on '{}': {} names no object; the store shows no preview", gameObject().name(),
                      storeView ? "previewCamera" : "storeView");
    showWhile(false);
}

void StorePreview::frameStep() {
    const bool open = storeView && storeView->activeInHierarchy();
    showWhile(open);
    // At 36 degrees a second, a frame of 0.05 s turns the character by 1.8 degrees.
    if (open) transform().rotate({0.0f, turnSpeed * world().time().unscaledDeltaTime(), 0.0f}, ff::Space::World);
}

void StorePreview::showWhile(bool open) {
    if (previewCamera && previewCamera->enabled() != open) previewCamera->setEnabled(open);
}

}  // namespace fivefold
