// The game's panels in the developer inspector: the tuning in use (the round's table, the
// current mini-game's part of it) and the newest events the SDK stand-ins received.
#pragma once

#include <cstddef>

namespace ff {
class Inspector;
class World;
struct InspectorPanel;
}  // namespace ff

namespace fivefold {

inline constexpr std::size_t kInspectorEvents = 100;

// The mini-game, the round and the loaded table's fields: those every game shares, then the
// current game's own, or all of them outside the mini-games.
ff::InspectorPanel TuningPanel(const ff::World& world);
// The newest kInspectorEvents records of the world's event journal, newest first.
ff::InspectorPanel EventsPanel(const ff::World& world);

void AddInspectorPanels(ff::Inspector& inspector);

}  // namespace fivefold
