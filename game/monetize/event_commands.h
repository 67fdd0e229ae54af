// The recorded analytics events seen from outside the game: the automation commands "events"
// and "analytics", the command line's `fivefold events [--save PATH]` and the part of a run's
// final state that a replay compares.
#pragma once

#include "sdk/event_journal.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace ff {
class GameDefinition;
}  // namespace ff

namespace fivefold {

// {"i", "sdk", "name", "value" (null when absent)}: one record as both interfaces show it.
nlohmann::json eventEntry(std::uint64_t index, const sdk::EventRecord& record);

// Installs "events" and "analytics" on every automation interface of the game's runs, and has
// replays compare the run's events ("events": every kept record, in order).
void addEventCommands(ff::GameDefinition& game);
// Adds the `events` subcommand to the game's command line.
void addEventsSubcommand(ff::GameDefinition& game);

// Writes one entry line per record of the events file beside savePath to out, oldest first,
// and what is wrong with the file to err. Returns the exit status: 0, or 1 when a line could
// not be read.
int printEvents(const std::filesystem::path& savePath, std::ostream& out, std::ostream& err);

}  // namespace fivefold
