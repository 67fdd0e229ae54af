// The game's entry into the engine: registers Fivefold's component and asset types, and gives
// each world the services its code finds there.
#pragma once

namespace ff {
class GameDefinition;
class World;
class SpriteLibrary;
}  // namespace ff

namespace fivefold {

// Adds the game to a definition that holds the engine's types: the mini-games and the shell add
// their component and asset types as they are built, the modules have every run's world given
// their services (what installGameServices gives, with the sprites painted for that run) and
// the command line gets the game's subcommands (`fivefold events`, `fivefold difficulty`).
void registerGame(ff::GameDefinition& game);

// The services game code finds in its world: the ad slots, the SDK stand-ins and their event
// journal, and the sprite library (a copy of sprites, which shares their images).
void installGameServices(ff::World& world, const ff::SpriteLibrary& sprites);

}  // namespace fivefold
