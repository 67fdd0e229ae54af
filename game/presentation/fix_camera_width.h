// Keeps an orthographic camera's visible width on every screen shape: its size is authored for
// a 1080 x 1920 portrait screen, and the visible height grows or shrinks instead.
#pragma once

#include "engine/scene/component.h"

namespace fivefold {

class FixCameraWidth : public ff::Component {
protected:
    void onCreate() override;
};

}  // namespace fivefold
