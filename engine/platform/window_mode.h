// The window's display mode as the game sees it, shared as plain data so that nothing the game
// holds can outlive the window: the platform's runner writes what the window is each frame and
// carries out what the game asks for at the next frame's start. Only windowed runs provide it.
#pragma once

#include <optional>

namespace ff {

struct WindowMode {
    bool fullscreen = false;          // the window fills the screen (F11 toggles it)
    std::optional<bool> requested;    // the game's wish, taken up and cleared by the runner
};

}  // namespace ff
