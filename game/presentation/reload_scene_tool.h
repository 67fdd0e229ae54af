// A development aid: the R key reloads the active scene. Inert unless the run was started
// with --dev, so players' runs never reload on a stray key.
#pragma once

#include "engine/scene/component.h"

namespace fivefold {

class ReloadSceneTool : public ff::Component {
protected:
    void frameStep() override;
};

}  // namespace fivefold
