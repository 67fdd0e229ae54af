// The "ads" automation command, and the ad network's part of a run's final state.
#include "game/monetize/ad_commands.h"

#include "engine/app/app.h"
#include "engine/app/control.h"
#include "engine/app/game_definition.h"
#include "engine/scene/world.h"
#include "game/monetize/ad_network_service.h"
#include "game/monetize/mediation_ad.h"

#include <stdexcept>
#include <string>

namespace fivefold {

nlohmann::json adsCommand(ff::World& world, const ff::CommandArgs& args) {
    AdNetworkService& ads = AdNetworkOf(world);
    sdk::ads::AdNetwork& network = ads.network();
    if (args.has("set")) {
        try {
            network.behaviour() = sdk::ads::behaviourFromJson(args.raw().at("set"), network.behaviour());
        } catch (const std::invalid_argument& e) {
            throw ff::CommandError(std::string("set: ") + e.what());
        }
    }
    nlohmann::json state = network.state(ads.now());
    state["network"] = network.isStarted() ? "started" : network.isKeySet() ? "starting" : "off";
    if (const MediationAd* adapter = world.findObjectOfType<MediationAd>()) state["retries"] = adapter->RetryState(ads.now());
    return state;
}

void addAdCommands(ff::GameDefinition& game) {
    game.addControlInstaller("ads", [](ff::ControlInterface& control, ff::App& app) {
        ff::World& world = app.world();
        control.addCommand("ads", [&world](const ff::CommandArgs& a) { return adsCommand(world, a); });
    });
    // Whether the network runs at all comes from the environment, not the recording: a replay
    // without the recording's key ends otherwise, and this says why first.
    game.addStateSection("ads", {"the ad network", [](ff::World& world) {
                                     return nlohmann::json{{"keySet", AdNetworkOf(world).network().isKeySet()}};
                                 }});
}

}  // namespace fivefold
