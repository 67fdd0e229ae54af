// The "ads" automation command.
#include "game/monetize/ad_commands.h"

#include "engine/app/app.h"
#include "engine/app/control.h"
#include "engine/app/game_definition.h"
#include "game/monetize/ad_network_service.h"

#include <stdexcept>
#include <string>

namespace fivefold {

// The answer is the network's state; what the game's side of the ads knows joins it here.
nlohmann::json adsCommand(AdNetworkService& ads, const ff::CommandArgs& args) {
    sdk::ads::AdNetwork& network = ads.network();
    if (args.has("set")) {
        try {
            network.behaviour() = sdk::ads::behaviourFromJson(args.raw().at("set"), network.behaviour());
        } catch (const std::invalid_argument& e) {
            throw ff::CommandError(std::string("set: ") + e.what());
        }
    }
    return network.state(ads.now());
}

void addAdCommands(ff::GameDefinition& game) {
    game.addControlInstaller("ads", [](ff::ControlInterface& control, ff::App& app) {
        AdNetworkService& ads = AdNetworkOf(app.world());
        control.addCommand("ads", [&ads](const ff::CommandArgs& a) { return adsCommand(ads, a); });
    });
}

}  // namespace fivefold
