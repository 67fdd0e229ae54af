// The types test worlds are made with: the whole game's definition, built once for the test
// binary as main builds it, and registries of a test's own choosing.
#pragma once

#include "engine/app/game_definition.h"
#include "engine/scene/registry.h"

#include <memory>
#include <utility>

namespace fftest {

// The engine's types, then the game's types, run set-up and subcommands.
std::shared_ptr<const ff::GameDefinition> gameDefinition();
// The registry of that definition, for worlds of game tests.
std::shared_ptr<const ff::TypeRegistry> gameTypes();

// A registry made by the registration functions given, in order (each takes a TypeRegistry&),
// starting from base: typesOf(ff::registerAudio) or typesFrom(*gameTypes(), registerTestTypes).
template <typename... Register>
std::shared_ptr<const ff::TypeRegistry> typesFrom(ff::TypeRegistry base, Register&&... registers) {
    auto types = std::make_shared<ff::TypeRegistry>(std::move(base));
    (registers(*types), ...);
    return types;
}
template <typename... Register>
std::shared_ptr<const ff::TypeRegistry> typesOf(Register&&... registers) {
    return typesFrom(ff::TypeRegistry(), std::forward<Register>(registers)...);
}

}  // namespace fftest
