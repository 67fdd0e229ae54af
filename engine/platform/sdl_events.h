// Turning SDL's events into the engine's input: the mouse's primary button and the first
// finger on a touch screen both drive the one pointer (whichever pressed first holds it until
// it lifts), in screen pixels with the origin at the bottom left; keys by their canonical name.
#pragma once

#include <SDL2/SDL_events.h>

#include <glm/vec2.hpp>

#include "engine/input/input.h"

namespace ff {

// What the platform itself must do about an event.
enum class WindowRequest { None, Quit, ToggleFullscreen, Resized };

class EventTranslator {
public:
    // Window coordinates (SDL's mouse positions) and drawable pixels differ on high-DPI screens.
    void setSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    WindowRequest apply(const SDL_Event& event, Input& input);

    // A mouse position in window coordinates, as screen pixels (the pixel's centre).
    glm::vec2 fromWindow(int x, int y) const;
    // A finger position normalised to 0..1 from the top left, as screen pixels.
    glm::vec2 fromFinger(float x, float y) const;

private:
    enum class Owner { None, Mouse, Finger };
    WindowRequest key(const SDL_KeyboardEvent& event, Input& input);

    glm::ivec2 window_{1};
    glm::ivec2 drawable_{1};
    Owner owner_ = Owner::None;
    SDL_FingerID finger_ = 0;
};

}  // namespace ff
