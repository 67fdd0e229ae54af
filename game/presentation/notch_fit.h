// Lowers a UI rectangle on very tall screens (height at least 2.1 times the width), where a
// notch or rounded corners would cover it. Decided once, before the first frame.
#pragma once

#include "engine/scene/component.h"

namespace fivefold {

class NotchFit : public ff::Component {
public:
    float bias = 0.0f;  // downward shift, in anchored units

protected:
    void start() override;
};

}  // namespace fivefold
