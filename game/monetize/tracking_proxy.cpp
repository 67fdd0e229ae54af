// Sending one analytics event: the same name and value to the attribution SDK and to the
// analytics SDK, recorded beside the run's save file.
#include "game/monetize/tracking_proxy.h"

#include "engine/app/options.h"
#include "engine/scene/world.h"
#include "sdk/analytics/analytics.h"
#include "sdk/attribution/attribution.h"
#include "sdk/event_journal.h"

namespace fivefold {
namespace {

// The SDKs keep their record next to the save of the run that sends; a world without run
// options (tests) keeps it in memory only.
void recordBesideSave() {
    if (!ff::World::exists()) return;
    const ff::World& world = ff::World::current();
    if (!world.hasService<ff::RunOptions>()) return;
    sdk::EventJournal::shared().recordTo(sdk::eventsFileNextTo(world.service<ff::RunOptions>().savePath));
}

}  // namespace

void TrackingProxy::Track(const std::string& eventName, const std::optional<std::string>& value) {
    recordBesideSave();
    const sdk::attribution::EventValues values{{eventName, value}};
    sdk::attribution::sendEvent(eventName, values);
    sdk::analytics::logEvent(eventName, sdk::analytics::Parameter{eventName, value});
}

}  // namespace fivefold
