// The SDK stand-ins a world's game code talks to: one event journal and the attribution and
// analytics SDKs that record into it, kept together so the SDKs never outlive their journal.
#pragma once

#include "sdk/analytics/analytics.h"
#include "sdk/attribution/attribution.h"
#include "sdk/event_journal.h"

namespace ff {
class World;
}

namespace fivefold {

struct SdkStandIns {
    sdk::EventJournal journal;
    sdk::attribution::Attribution attribution{journal};
    sdk::analytics::Analytics analytics{journal};  // last made, first gone: its checks end first
};

// The world's stand-ins; throws std::logic_error when the world was given none.
SdkStandIns& Sdks(const ff::World& world);

// Gives the world its ad slots (empty, flag false), its SDK stand-ins, its ad network (with the
// behaviour of the data's settings file) and the screen the network's ads are drawn on. The
// analytics SDK's dependency check reports what FIVEFOLD_ANALYTICS_DEPENDENCIES says ("available" or
// "missing"), as on a device with or without them.
void installMonetize(ff::World& world);

}  // namespace fivefold
