// Registers the monetize module's types (the ad facade's manager, the mediation adapter, the
// analytics start-up, the ad network's settings file) and its automation commands.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/monetize/ad_commands.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/ad_network_settings.h"
#include "game/monetize/analytics_manager.h"
#include "game/monetize/event_commands.h"
#include "game/monetize/mediation_ad.h"
#include "game/monetize/sdk_stand_ins.h"
#include "engine/app/game_definition.h"

namespace fivefold {

void registerMonetize(ff::GameDefinition& game) {
    ff::TypeRegistry& types = game.types;
    // Managers are created before the components that use them in the same frame.
    ff::registerComponent<AdManager>(types, "AdManager").order(-100);
    ff::registerComponent<AnalyticsManager>(types, "AnalyticsManager");
    MediationAd::registerType(types);
    registerAdNetworkSettings(types);
    addEventCommands(game);
    addAdCommands(game);
    game.addRunInstaller("monetize",
                         [](ff::World& world, const ff::RunOptions&) { installMonetize(world); });
}

}  // namespace fivefold
