// Whether a run was started for development (--dev): the debug keys act only then, so players'
// runs never react to a stray key.
#pragma once

namespace ff {
class World;
}

namespace fivefold {

// Worlds built without the runner's options (tests, tools) are not development runs.
bool DevelopmentRun(const ff::World& world);

}  // namespace fivefold
