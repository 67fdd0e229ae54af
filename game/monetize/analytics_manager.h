// Starts the analytics SDK: on creation it has the SDK check its device dependencies in the
// background and, when they are all there, takes the SDK's default app instance.
#pragma once

#include "engine/scene/component.h"

namespace fivefold {

class AnalyticsManager : public ff::Component {
protected:
    // The check's callback runs on the SDK's worker and touches only the SDK and the log.
    void onCreate() override;
};

}  // namespace fivefold
