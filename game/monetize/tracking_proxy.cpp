// Sending one analytics event: the same name and value to the attribution SDK and to the
// analytics SDK, recorded beside the run's save file.
#include "game/monetize/tracking_proxy.h"

#include "engine/app/options.h"
#include "engine/scene/world.h"
#include "game/monetize/sdk_stand_ins.h"

namespace fivefold {

void TrackingProxy::Track(const ff::World& world, const std::string& eventName,
                          const std::optional<std::string>& value) {
    SdkStandIns& sdks = Sdks(world);
    // The SDKs keep their record next to the save of the run that sends; a world without run
    // options (tests) keeps it in memory only.
    if (const ff::RunOptions* run = world.findService<ff::RunOptions>())
        sdks.journal.recordTo(sdk::eventsFileNextTo(run->savePath));
    const sdk::attribution::EventValues values{{eventName, value}};
    sdks.attribution.sendEvent(eventName, values);
    sdks.analytics.logEvent(eventName, sdk::analytics::Parameter{eventName, value});
}

}  // namespace fivefold
