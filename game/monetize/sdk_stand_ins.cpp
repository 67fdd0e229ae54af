// A world's SDK stand-ins and ad slots.
#include "game/monetize/sdk_stand_ins.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/ad_network_service.h"
#include "game/monetize/ad_network_settings.h"
#include "game/monetize/ad_screen.h"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace fivefold {
namespace {

// Unset and empty are treated alike: the analytics object keeps the report it was built with. The
// match is exact and case-sensitive, so "Available" only earns the warning.
void applyDependencySetting(sdk::analytics::Analytics& analytics) {
    const char* value = std::getenv("FIVEFOLD_ANALYTICS_DEPENDENCIES");
    if (!value || !*value) return;
    const std::string_view setting(value);
    if (setting == "available")
        analytics.setDependencyReport(sdk::analytics::DependencyStatus::Available);
    else if (setting == "missing")
        analytics.setDependencyReport(sdk::analytics::DependencyStatus::Missing);
    else
        ff::log::warn("FIVEFOLD_ANALYTICS_DEPENDENCIES is \"{}\"; expected \"available\" or "
                      "\"missing\", so it is ignored",
                      setting);
}

}  // namespace

SdkStandIns& Sdks(const ff::World& world) { return world.service<SdkStandIns>(); }

void installMonetize(ff::World& world) {
    world.provide<AdSlots>(std::make_shared<AdSlots>());
    auto sdks = std::make_shared<SdkStandIns>();
    // Has to come before the provide call below, which moves the pointer out and leaves sdks null.
    applyDependencySetting(sdks->analytics);
    world.provide<SdkStandIns>(std::move(sdks));
    auto network = std::make_shared<AdNetworkService>(world);
    // The settings go onto the network before the world can hand the service out, so nothing that
    // looks it up there finds it unconfigured.
    applyAdNetworkSettings(world, network->network());
    // Copied, not moved: the next line still dereferences network, and the screen must be given
    // the same instance that the world provides.
    world.provide<AdNetworkService>(network);
    world.provide<AdScreen>(std::make_shared<AdScreen>(world, *network));
}

}  // namespace fivefold
