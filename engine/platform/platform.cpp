// The SDL window, its OpenGL context and the event pump.
#include "engine/platform/platform.h"

#include <SDL2/SDL.h>
#include "engine/render/gl_headers.h"

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/sdl_events.h"

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

namespace ff {
namespace {

std::atomic<bool> g_open{false};

std::string apiName(GlApi api) {
    return api == GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

constexpr const char* kNoDisplay =
    "no display to open a window on; run with --headless (no window, no sound) or --offscreen "
    "(drawn without a display)";

// Whether the environment names a display (or a video driver chosen by hand), so that asking
// SDL for a window is worth it: without one its drivers only print their own failures.
bool displayNamed() {
#ifdef __linux__
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
#else
    return true;
#endif
}

[[noreturn]] void fail(const std::string& what) {
    throw PlatformError(what + ": " + SDL_GetError());
}

// The shared libraries loaded in the process, by path.
std::set<std::string> loadedLibraries() {
    std::set<std::string> names;
#ifdef __linux__
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
#endif
    return names;
}

// Keeps the libraries the video driver and OpenGL loaded until the process ends. GL drivers
// keep allocations that only their own globals point to, so unloading them with the window
// turns those into leak reports; and a second window then finds its driver already there.
void keepLibrariesLoadedSince(const std::set<std::string>& before) {
#ifdef __linux__
    for (const std::string& name : loadedLibraries())
        if (!before.count(name)) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#else
    (void)before;
#endif
}

}  // namespace

PlatformOptions offscreenOptions(glm::ivec2 size, GlApi api) {
    PlatformOptions options;
    options.surface = Surface::Offscreen;
    options.api = api;
    options.size = size;
    options.vsync = false;
    options.maxFramesPerSecond = 0.0;
    return options;
}

// SDL's video subsystem, held for the platform's life (audio may hold SDL's other parts).
struct Platform::Video {
    explicit Video(Surface surface) {
        if (surface == Surface::Offscreen)
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        else if (!displayNamed())
            throw PlatformError(kNoDisplay);
        else
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            fail(surface == Surface::Offscreen ? "cannot start SDL's offscreen video driver"
                                               : "cannot open a window (no display?)");
        // Without a display SDL settles for a driver that shows nothing, and a window there
        // would run for ever unseen.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (surface == Surface::Window && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw PlatformError(kNoDisplay);
        }
    }
    ~Video() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_open = false;
    }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
};

struct Platform::Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    ~Context() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
    }
};

Platform::Platform(const PlatformOptions& options)
    : api_(options.api),
      events_(std::make_unique<EventTranslator>()),
      pacer_(options.maxFramesPerSecond) {
    if (g_open.exchange(true))
        throw std::logic_error("a Platform is already open; only one may be at a time");
    const std::set<std::string> librariesBefore = loadedLibraries();
    try {
        video_ = std::make_unique<Video>(options.surface);
    } catch (...) {
        g_open = false;
        throw;
    }
    const bool es = api_ == GlApi::Es;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    context_ = std::make_unique<Context>();
    context_->window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
        options.size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!context_->window)
        fail("cannot create a " + std::to_string(options.size.x) + "x" +
             std::to_string(options.size.y) + " window for " + apiName(api_));
    context_->gl = SDL_GL_CreateContext(context_->window);
    if (!context_->gl) fail("cannot create an " + apiName(api_) + " context");
    if (SDL_GL_MakeCurrent(context_->window, context_->gl) != 0)
        fail("cannot make the " + apiName(api_) + " context current");
#ifndef __EMSCRIPTEN__
    // A browser's context is WebGL 2 or none at all; a desktop driver may give less than asked.
    const int version = epoxy_gl_version();
    if (epoxy_is_desktop_gl() == es || version < (es ? 30 : 33))
        throw PlatformError("asked for " + apiName(api_) + " but the driver gave " +
                            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
#endif

    keepLibrariesLoadedSince(librariesBefore);
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    refreshSizes();
    log::info("{} ({}) on {} via SDL's {} driver, {}x{} pixels, vsync {}", apiName(api_),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver(),
              drawable_.x, drawable_.y, vsync_ ? "on" : "off");
}

Platform::~Platform() = default;

SDL_Window* Platform::window() const {
    return context_->window;
}

void Platform::refreshSizes() {
    SDL_GetWindowSize(window(), &window_.x, &window_.y);
    SDL_GL_GetDrawableSize(window(), &drawable_.x, &drawable_.y);
    events_->setSizes(window_, drawable_);
}

void Platform::pumpEvents(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (hook_ && hook_(event)) continue;
        switch (events_->apply(event, input)) {
            case WindowRequest::Quit:
                quit_ = true;
                break;
            case WindowRequest::Resized:
                refreshSizes();
                break;
            case WindowRequest::ToggleFullscreen:
                setFullscreen(!fullscreen());
                break;
            case WindowRequest::None:
                break;
        }
    }
}

void Platform::present() {
    SDL_GL_SwapWindow(window());
    std::this_thread::sleep_until(pacer_.next(FramePacer::Clock::now()));
}

bool Platform::fullscreen() const {
    return (SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Platform::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warn("cannot {} fullscreen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
    refreshSizes();
}

}  // namespace ff
