// A run inside a web page: the page's animation frames drive it, it lives until the page goes,
// the page's script reaches the automation interface through fivefold_control, and the save
// folder is written back to the browser's storage after each frame that changed it.
#pragma once

#include "engine/app/game_definition.h"
#include "engine/app/options.h"

#include <memory>

namespace ff {

// Starts the run and hands the loop to the browser; returns only when the run cannot start
// (with status 1, the reason logged).
int runInBrowser(const RunOptions& options, std::shared_ptr<const GameDefinition> game);

}  // namespace ff
