// Each module of the game registers its component and asset types through one function that
// takes the registry, or the whole game definition when it also sets up runs; registerGame
// calls them all.
#pragma once

namespace ff {
class GameDefinition;
class TypeRegistry;
}  // namespace ff

namespace fivefold {

// shell/: managers, boot, tuning tables, countdown
void registerShell(ff::TypeRegistry& types);
// ui/: the registry and the result popups
void registerUi(ff::TypeRegistry& types);
// audio/: the two sound channels
void registerAudio(ff::TypeRegistry& types);
// store/: the hat catalogue and cosmetics
void registerStore(ff::TypeRegistry& types);
// monetize/: ads, analytics and their automation commands
void registerMonetize(ff::GameDefinition& game);
// presentation/: sprites and display components
void registerPresentation(ff::GameDefinition& game);
// games/redlight/: the warden, the runners and the ray gun
void registerRedLight(ff::TypeRegistry& types);
// games/candy/: the candy round and its carving
void registerCandy(ff::TypeRegistry& types);
// games/tugofwar/: the tug of war
void registerTugOfWar(ff::TypeRegistry& types);
// games/glassbridge/: the map, the player, the computer runners and their dispatcher
void registerGlassBridge(ff::TypeRegistry& types);
// games/cardflip/: the card-flip duel
void registerCardFlip(ff::TypeRegistry& types);
// autoplay/: the agent that plays --autoplay runs
void registerAutoplay(ff::GameDefinition& game);

}  // namespace fivefold
