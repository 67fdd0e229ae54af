// The automation command of the ad network: `{"cmd":"ads"}` answers what the network has and
// shows, `{"cmd":"ads","set":{...}}` changes its behaviour first.
#pragma once

#include <nlohmann/json.hpp>

namespace ff {
class CommandArgs;
class GameDefinition;
}  // namespace ff

namespace fivefold {

class AdNetworkService;

// The command's answer to these arguments; throws ff::CommandError naming the setting at fault,
// and then changes nothing.
nlohmann::json adsCommand(AdNetworkService& ads, const ff::CommandArgs& args);

// Adds "ads" to every run's automation interface.
void addAdCommands(ff::GameDefinition& game);

}  // namespace fivefold
