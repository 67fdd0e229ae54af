// The loading screen's progress bar: fills the image on its own object over real time while
// the boot routine loads the game data and holds the loading view, so that it is full about
// when the first game appears. It runs on unscaled time, so a time scale of 0 does not hold it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/graphics.h"

namespace fivefold {

class LoadingBar : public ff::Component {
public:
    // Seconds from the first frame to a full bar: the boot's 4.4 s hold plus its loads.
    float duration = 4.6f;

protected:
    void start() override;
    void frameStep() override;

private:
    ff::Ref<ff::UiImage> image;
    float elapsed = 0.0f;
};

}  // namespace fivefold
