// The platform layer on SDL2: a resizable, high-DPI aware window (or an off-screen surface
// through SDL's "offscreen" video driver, for machines without a display) with an OpenGL 3.3
// core or ES 3.0 context, vsync where the driver allows it, events into the engine's input,
// F11 for fullscreen, and frames paced to at most 60 a second. Headless runs create none.
#pragma once

#include <glm/vec2.hpp>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/platform/frame_pacer.h"
#include "engine/render/gl_api.h"

struct SDL_Window;
union SDL_Event;

namespace ff {

class EventTranslator;
class Input;

// The window or its context could not be made; the message carries SDL's reason.
struct PlatformError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Surface { Window, Offscreen };

struct PlatformOptions {
    Surface surface = Surface::Window;
    GlApi api = kDefaultGlApi;
    glm::ivec2 size{540, 960};  // window coordinates; portrait
    std::string title = "Fivefold";
    bool vsync = true;
    double maxFramesPerSecond = 60.0;  // 0: as fast as frames come
};

// An off-screen surface without vsync or pacing: tests, benchmarks and automated runs.
PlatformOptions offscreenOptions(glm::ivec2 size, GlApi api = kDefaultGlApi);

class Platform {
public:
    // Opens the window and makes its context current; throws PlatformError. One at a time.
    explicit Platform(const PlatformOptions& options);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Moves the events that arrived since the last call into input (for its next frame) and
    // handles the window's own: quit, resize, F11.
    void pumpEvents(Input& input);
    bool quitRequested() const { return quit_; }

    // Shows the frame drawn into the default framebuffer, then waits for the next frame
    // boundary when vsync has not already.
    void present();

    // The drawable size in pixels: the screen size for rendering and input.
    glm::ivec2 screenSize() const { return drawable_; }
    glm::ivec2 windowSize() const { return window_; }
    GlApi api() const { return api_; }
    bool vsync() const { return vsync_; }
    bool fullscreen() const;
    void setFullscreen(bool fullscreen);

    // Sees each input event before the engine's input does; answering true keeps the event
    // from the game (the developer inspector takes what its own widgets want). It must not
    // take the window's own events. Empty removes it.
    using EventHook = std::function<bool(const SDL_Event&)>;
    void setEventHook(EventHook hook) { hook_ = std::move(hook); }
    // For presentation code that talks to SDL itself (the developer inspector's overlay).
    SDL_Window* window() const;

private:
    struct Video;
    struct Context;
    void refreshSizes();

    std::unique_ptr<Video> video_;  // SDL's video subsystem, then the window and the context
    std::unique_ptr<Context> context_;

    GlApi api_;
    bool vsync_ = false;
    bool quit_ = false;
    glm::ivec2 window_{0};
    glm::ivec2 drawable_{0};
    std::unique_ptr<EventTranslator> events_;  // behind a pointer: SDL stays out of this header
    EventHook hook_;
    FramePacer pacer_;
};

}  // namespace ff
