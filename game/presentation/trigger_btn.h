// A two-state button: each click swaps which of two objects shows, normal or selected.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/controls.h"

namespace fivefold {

class TriggerBtn : public ff::Component {
public:
    ff::Ref<ff::GameObject> normalObj;  // shown in the normal state
    ff::Ref<ff::GameObject> selectObj;  // shown in the selected state
    bool isSelected = false;

protected:
    // Listens to the button on the same object.
    void start() override;
    void onDestroy() override;

private:
    void SwitchState();

    ff::Ref<ff::Button> button_;
    ff::Subscription listener_ = 0;
};

}  // namespace fivefold
