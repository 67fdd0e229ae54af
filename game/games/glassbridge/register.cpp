// Registers the glass bridge's components. The map builds the bridge at creation, before any
// of the scene's other components runs its first frame.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/games/glassbridge/glass_bridge_ai.h"
#include "game/games/glassbridge/glass_bridge_ai_manager.h"
#include "game/games/glassbridge/glass_bridge_player.h"
#include "game/games/glassbridge/map_behaviour.h"

namespace fivefold {

void registerGlassBridge(ff::TypeRegistry& types) {
    using namespace GlassBridge;
    MapBehaviour::registerType(types);
    ff::registerComponent<GlassBridgePlayer>(types, "GlassBridgePlayer");
    ff::registerComponent<GlassBridgeAI>(types, "GlassBridgeAI");
    ff::registerComponent<GlassBridgeAIManager>(types, "GlassBridgeAIManager");
}

}  // namespace fivefold
