// The inspector's overlay on an off-screen surface: while it is open, a press on its window is
// ImGui's and never reaches the game, a press elsewhere does, and the toggle key always does.
#include "engine/overlay/dev_tools_overlay.h"

#include "engine/devtools/dev_tools.h"
#include "engine/render/render_service.h"
#include "engine/scene/world.h"
#include "tests/engine/render/offscreen.h"
#include "tests/support/quiet_log.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

class InspectorOverlayTest : public ::testing::Test {
protected:
    void frame() {
        screen.platform.pumpEvents(world.input());
        world.step();
    }
    void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(screen.platform.window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Whether a press at (x, y) from the top left reaches the game's input.
    bool pressReachesGame(int x, int y) {
        SDL_WarpMouseInWindow(screen.platform.window(), x, y);
        frame();  // ImGui sees where the mouse is before the press comes
        push(SDL_MOUSEBUTTONDOWN, x, y);
        frame();
        const bool down = world.input().pointerDown();
        push(SDL_MOUSEBUTTONUP, x, y);
        frame();
        return down;
    }

    struct Quiet {
        Quiet() { fftest::quietLog(); }
    } quiet;  // before the surface, which logs what it opened
    fftest::Offscreen screen{{540, 960}};
    ff::World world;
    ff::RenderService render{world, screen.platform, screen.renderer};
    ff::Inspector& inspector = ff::installInspector(world);
    ff::InspectorOverlay overlay{world, inspector, screen.platform, render};
};

TEST_F(InspectorOverlayTest, WhileOpenAPressOnItsWindowIsKeptFromTheGame) {
    EXPECT_TRUE(pressReachesGame(270, 300)) << "closed, it takes nothing";
    inspector.setOpen(true);
    frame();
    EXPECT_FALSE(pressReachesGame(270, 300)) << "on the window";
    EXPECT_TRUE(pressReachesGame(270, 900)) << "below the window";

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    key.key.keysym.scancode = SDL_SCANCODE_F1;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    frame();
    EXPECT_FALSE(inspector.isOpen()) << "F1 reached the game's input and closed it";
    EXPECT_TRUE(pressReachesGame(270, 300));
}

}  // namespace
