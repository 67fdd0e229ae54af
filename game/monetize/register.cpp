// Registers the monetize module's types (the ad facade's manager, the analytics start-up) and
// its automation commands.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/analytics_manager.h"
#include "game/monetize/event_commands.h"
#include "engine/core/log.h"
#include "sdk/analytics/analytics.h"

#include <cstdlib>
#include <string_view>

namespace fivefold {
namespace {

// FIVEFOLD_ANALYTICS_DEPENDENCIES=missing makes the analytics SDK's dependency check fail, as on
// a device without them; the automation interface's "analytics" command can change it later.
void applyDependencySetting() {
    const char* value = std::getenv("FIVEFOLD_ANALYTICS_DEPENDENCIES");
    if (!value || !*value) return;
    const std::string_view setting(value);
    if (setting == "available")
        sdk::analytics::setDependencyReport(sdk::analytics::DependencyStatus::Available);
    else if (setting == "missing")
        sdk::analytics::setDependencyReport(sdk::analytics::DependencyStatus::Missing);
    else
        ff::log::warn("FIVEFOLD_ANALYTICS_DEPENDENCIES is \"{}\"; expected \"available\" or "
                      "\"missing\", so it is ignored",
                      setting);
}

}  // namespace

void registerMonetize() {
    // Managers are created before the components that use them in the same frame.
    ff::registerComponent<AdManager>("AdManager").order(-100);
    ff::registerComponent<AnalyticsManager>("AnalyticsManager");
    addEventCommands();
    applyDependencySetting();
}

}  // namespace fivefold
