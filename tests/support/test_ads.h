// A world's ad network driven by hand, as the mediation adapter will drive it: started with a
// well-formed key, and interstitials and rewarded videos loaded and shown, on the world's
// frames.
#pragma once

#include "game/monetize/ad_network_service.h"
#include "tests/support/stepping.h"

#include <gtest/gtest.h>

#include <string>

namespace fftest {

inline sdk::ads::AdNetwork& adNetwork(ff::World& world) { return fivefold::AdNetworkOf(world).network(); }
inline double adNow(ff::World& world) { return fivefold::AdNetworkOf(world).now(); }

// Starts the world's network and runs the frames until it reports it has started.
inline void startAdNetwork(ff::World& world) {
    sdk::ads::AdNetwork& network = adNetwork(world);
    network.setSdkKey(std::string(86, 'A'));
    ASSERT_TRUE(network.start(adNow(world)));
    ASSERT_TRUE(runUntil(world, [&] { return network.isStarted(); }, 2.0));
}

// Loads an ad of the format under id, shows it and runs the frame it first shows in.
inline void showFullScreenAd(ff::World& world, sdk::ads::Format format, const std::string& id) {
    sdk::ads::AdNetwork& network = adNetwork(world);
    const bool rewarded = format == sdk::ads::Format::Rewarded;
    if (rewarded)
        network.loadRewardedAd(id, adNow(world));
    else
        network.loadInterstitial(id, adNow(world));
    ASSERT_TRUE(runUntil(
        world, [&] { return rewarded ? network.isRewardedAdReady(id) : network.isInterstitialReady(id); }, 2.0));
    if (rewarded)
        network.showRewardedAd(id, adNow(world));
    else
        network.showInterstitial(id, adNow(world));
    world.step();
    ASSERT_TRUE(network.showing());
}

}  // namespace fftest
