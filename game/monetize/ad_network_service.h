// The world's ad network stand-in: one network per running game, on the world's real clock, its
// callbacks run at one point of every frame (the routines' phase), where the game expects them,
// since they open popups and pay rewards.
#pragma once

#include "engine/core/event.h"
#include "sdk/ads/ad_network.h"

namespace ff {
class World;
}

namespace fivefold {

class AdNetworkService {
public:
    explicit AdNetworkService(ff::World& world);
    ~AdNetworkService();
    AdNetworkService(const AdNetworkService&) = delete;
    AdNetworkService& operator=(const AdNetworkService&) = delete;

    sdk::ads::AdNetwork& network() { return network_; }
    const sdk::ads::AdNetwork& network() const { return network_; }
    // Seconds of real time at this frame's start: ads and load retries go on while the game's
    // time stands still.
    double now() const;

private:
    ff::World& world_;
    sdk::ads::AdNetwork network_;
    ff::Subscription pump_ = 0;
};

// The world's network; throws std::logic_error when the world was given none.
AdNetworkService& AdNetworkOf(const ff::World& world);

}  // namespace fivefold
