// The two-state button's click handling.
#include "game/presentation/trigger_btn.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace fivefold {

void TriggerBtn::start() {
    ff::Button* button = gameObject().getComponent<ff::Button>();
    if (!button) {
        ff::log::error("TriggerBtn on '{}': the object has no Button to listen to",
                       gameObject().name());
        // Leaves button_ empty, so clicks do nothing and onDestroy finds no button to unsubscribe
        // from.
        return;
    }
    button_ = ff::Ref<ff::Button>(button);
    // Through a handle: the button may outlive this component by a frame.
    listener_ = button->onClick.addListener([self = ff::Ref<TriggerBtn>(this)] {
        if (TriggerBtn* toggle = self.get()) toggle->SwitchState();
    });
}

void TriggerBtn::onDestroy() {
    // The handle is checked because the button may already be gone when this component is
    // destroyed.
    if (ff::Button* button = button_.get()) button->onClick.removeListener(listener_);
}

void TriggerBtn::SwitchState() {
    // Flipped first, as both calls below read the new state: when it becomes true, normal hides
    // and selected shows.
    isSelected = !isSelected;
    if (ff::GameObject* normal = normalObj.get()) normal->setActive(!isSelected);
    if (ff::GameObject* selected = selectObj.get()) selected->setActive(isSelected);
}

}  // namespace fivefold
