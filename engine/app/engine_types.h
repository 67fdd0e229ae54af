// Registration of every component and asset type the engine's services bring, so scene files
// can name them. The runner calls it once before the game registers its own.
#pragma once

namespace ff {

void registerEngineTypes();

}  // namespace ff
