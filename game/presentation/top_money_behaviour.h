// The coin bar's anchor: where the bar stood when it was first created, so the victory popup
// can put it back after anything has moved it.
#pragma once

#include "engine/scene/component.h"

#include <glm/vec3.hpp>

namespace fivefold {

class TopMoneyBehaviour : public ff::Component {
public:
    glm::vec3 startPos{0.0f};  // world position, recorded once
    bool isFirstRun = true;    // startPos not recorded yet

    // Back to the recorded world position.
    void SetPos();

protected:
    void onCreate() override;
};

}  // namespace fivefold
