// Registration of every component and asset type the engine's services bring, so scene files
// can name them: main fills the game definition's registry with them before the game adds its own.
#pragma once

namespace ff {

class TypeRegistry;

void registerEngineTypes(TypeRegistry& types);

}  // namespace ff
