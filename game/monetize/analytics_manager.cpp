// The analytics start-up: a background dependency check whose outcome starts the SDK or is
// logged. Events sent meanwhile, or after a failed check, still reach both SDKs.
#include "game/monetize/analytics_manager.h"

#include "engine/core/log.h"
#include "game/monetize/sdk_stand_ins.h"

namespace fivefold {

void AnalyticsManager::onCreate() {
    sdk::analytics::Analytics& analytics = Sdks(world()).analytics;
    analytics.checkAndFixDependenciesAsync([&analytics](sdk::analytics::DependencyStatus status) {
        if (status == sdk::analytics::DependencyStatus::Available) {
            (void)analytics.defaultApp();
            return;
        }
        ff::log::error("Not all analytics dependencies could be resolved: {}",
                       sdk::analytics::statusName(status));
    });
}

}  // namespace fivefold
