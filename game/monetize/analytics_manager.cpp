// The analytics start-up: a background dependency check whose outcome starts the SDK or is
// logged. Events sent meanwhile, or after a failed check, still reach both SDKs.
#include "game/monetize/analytics_manager.h"

#include "engine/core/log.h"
#include "sdk/analytics/analytics.h"

namespace fivefold {

void AnalyticsManager::onCreate() {
    sdk::analytics::checkAndFixDependenciesAsync([](sdk::analytics::DependencyStatus status) {
        if (status == sdk::analytics::DependencyStatus::Available) {
            (void)sdk::analytics::defaultApp();
            return;
        }
        ff::log::error("Not all analytics dependencies could be resolved: {}",
                       sdk::analytics::statusName(status));
    });
}

}  // namespace fivefold
