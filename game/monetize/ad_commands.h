// The automation command of the ad network: `{"cmd":"ads"}` answers what the network has and
// shows, `{"cmd":"ads","set":{...}}` changes its behaviour first.
#pragma once

#include <nlohmann/json.hpp>

namespace ff {
class CommandArgs;
class GameDefinition;
class World;
}  // namespace ff

namespace fivefold {

// The command's answer to these arguments: the network's state, "network" ("off" without a
// well-formed key, else "starting" or "started") and, once a mediation adapter is in the world,
// its placements' "retries". Throws ff::CommandError naming the setting at fault, and then
// changes nothing.
nlohmann::json adsCommand(ff::World& world, const ff::CommandArgs& args);

// Adds "ads" to every run's automation interface, and has replays compare whether the network
// had its key ("ads": {"keySet"}).
void addAdCommands(ff::GameDefinition& game);

}  // namespace fivefold
