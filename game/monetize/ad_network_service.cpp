// The world's ad network stand-in, pumped once a frame.
#include "game/monetize/ad_network_service.h"

#include "engine/core/time.h"
#include "engine/scene/world.h"

namespace fivefold {

AdNetworkService::AdNetworkService(ff::World& world) : world_(world) {
    // The lambda captures this, so the subscription is tied to this object's address and must end
    // with it.
    pump_ = world_.phases().routines.subscribe([this] { network_.pump(now()); });
}

// Without this, the phase would go on calling a lambda whose object is gone.
AdNetworkService::~AdNetworkService() { world_.phases().routines.unsubscribe(pump_); }

double AdNetworkService::now() const { return ff::ticksToSeconds(world_.time().realTime); }

AdNetworkService& AdNetworkOf(const ff::World& world) { return world.service<AdNetworkService>(); }

}  // namespace fivefold
