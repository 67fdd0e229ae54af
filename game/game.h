// The game's entry into the engine: registers Fivefold's component and asset types, and gives
// each world the services its code finds there.
#pragma once

namespace ff {
class World;
class SpriteLibrary;
}  // namespace ff

namespace fivefold {

// Called once by the runner before any scene loads. The mini-games and the shell add their
// component types here as they are built; the modules also have every run's world given their
// services (what installGameServices gives, with the sprites painted for that run).
void registerGame();

// The services game code finds in its world: the ad slots, the SDK stand-ins and their event
// journal, and the sprite library (a copy of sprites, which shares their images).
void installGameServices(ff::World& world, const ff::SpriteLibrary& sprites);

// Adds the game's own subcommands to the command line (`fivefold events`). Called once by main,
// before the runner parses the command line.
void registerCommandLine();

}  // namespace fivefold
