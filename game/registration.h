// Each module of the game registers its component and asset types through one function that
// takes the registry, or the whole game definition when it also sets up runs; registerGame
// calls them all.
#pragma once

namespace ff {
class GameDefinition;
class TypeRegistry;
}  // namespace ff

namespace fivefold {

void registerShell(ff::TypeRegistry& types);           // shell/: managers, boot, tuning tables, countdown
void registerUi(ff::TypeRegistry& types);              // ui/: the registry and the result popups
void registerAudio(ff::TypeRegistry& types);           // audio/: the two sound channels
void registerStore(ff::TypeRegistry& types);           // store/: the hat catalogue and cosmetics
void registerMonetize(ff::GameDefinition& game);       // monetize/: ads, analytics, their commands
void registerPresentation(ff::GameDefinition& game);   // presentation/: sprites and display components
void registerRedLight(ff::TypeRegistry& types);        // games/redlight/: the warden, the runners and the ray gun
void registerAutoplay(ff::GameDefinition& game);       // autoplay/: the agent that plays --autoplay runs

}  // namespace fivefold
