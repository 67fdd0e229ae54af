// The platform layer: an off-screen surface and its context, the errors when none can be
// made, SDL events as engine input, and frame pacing.
#include "engine/platform/platform.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/input/input.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/sdl_events.h"
#include "tests/support/env_override.h"
#include "tests/support/quiet_log.h"

namespace {

// Checks the layer between SDL and the engine in three groups. The surface tests open real
// platforms, one at a time, and look at the context, the quit flag and the errors. The event tests
// pass hand-made SDL events through an EventTranslator into an Input and read the result, mostly
// after beginFrame, which turns the gathered events into the state of a frame. The pacer tests
// feed made-up or repeated times to FramePacer, so none of them has to sleep.
class PlatformSurface : public ::testing::Test {
protected:
    PlatformSurface() { fftest::quietLog(); }
};

TEST_F(PlatformSurface, OffscreenGivesACurrentContextOfTheAskedKind) {
    for (ff::GlApi api : {ff::GlApi::Desktop, ff::GlApi::Es}) {
        // Lives for one turn of the loop, so the first context is gone before the second is made;
        // two at once would throw.
        ff::Platform platform(ff::offscreenOptions({270, 480}, api));
        EXPECT_EQ(platform.screenSize(), glm::ivec2(270, 480));
        EXPECT_EQ(platform.windowSize(), glm::ivec2(270, 480));
        EXPECT_EQ(platform.api(), api);
        EXPECT_EQ(epoxy_is_desktop_gl(), api == ff::GlApi::Desktop);
        // Epoxy gives the version as ten times the major number plus the minor: at least 3.3 on
        // desktop and 3.0 on ES.
        EXPECT_GE(epoxy_gl_version(), api == ff::GlApi::Desktop ? 33 : 30);
        ff::Input input;
        platform.pumpEvents(input);
        EXPECT_FALSE(platform.quitRequested());
        platform.present();
    }
}

// The second is refused while the first is still in scope. Being a logic_error, it marks a mistake
// in the calling code, unlike the PlatformError for a machine that cannot open a window.
TEST_F(PlatformSurface, OnlyOneAtATime) {
    ff::Platform first(ff::offscreenOptions({64, 64}));
    EXPECT_THROW(ff::Platform second(ff::offscreenOptions({64, 64})), std::logic_error);
}

TEST_F(PlatformSurface, QuitEventsSetTheFlag) {
    ff::Platform platform(ff::offscreenOptions({64, 64}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error, so anything but 1 would make the rest meaningless.
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    ff::Input input;
    platform.pumpEvents(input);
    EXPECT_TRUE(platform.quitRequested());
}

TEST_F(PlatformSurface, NoUsableVideoGivesSdlsReason) {
    // Stays in force until the end of the test, so the off-screen platform at the bottom is also
    // made under the bad setting.
    fftest::EnvOverride driver("SDL_VIDEODRIVER", "no-such-driver");
    ff::PlatformOptions options;
    options.size = {64, 64};
    try {
        ff::Platform platform(options);
        FAIL() << "a window opened with no video driver";
    } catch (const ff::PlatformError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("cannot open a window"), std::string::npos) << what;
        EXPECT_NE(what.find("no-such-driver"), std::string::npos) << what;  // SDL's own words
    }
    // The failure leaves nothing open behind it, and offscreen runs ignore the setting.
    ff::Platform platform(ff::offscreenOptions({64, 64}));
}

// SDL events are plain structs: translating them needs no video subsystem.
class PlatformEvents : public ::testing::Test {
protected:
    PlatformEvents() { events.setSizes({100, 200}, {200, 400}); }  // a 2x high-DPI screen

    // The default which of 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID makes the event
    // one that SDL derived from a finger.
    SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                          Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels. The
    // default touch id is that of an ordinary device, not SDL_MOUSE_TOUCHID.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // Also checks that the event asks nothing of the window, so events that do must go through
    // apply directly.
    void send(const SDL_Event& e) { EXPECT_EQ(events.apply(e, input), ff::WindowRequest::None); }

    ff::EventTranslator events;
    ff::Input input;
};

// A mouse position names a whole window pixel, so its centre is scaled and y is turned upwards:
// (50, 100) becomes 50.5 * 2 = 101 and 400 - 100.5 * 2 = 199. A finger is already a fraction and
// gets no half pixel: 0.25 * 200 = 50.
TEST_F(PlatformEvents, MousePositionsFlipAndScaleToDrawablePixels) {
    struct Case {
        int x, y;
        glm::vec2 screen;
    };
    const Case cases[] = {{0, 0, {1, 399}}, {99, 199, {199, 1}}, {50, 100, {101, 199}}};
    for (const Case& c : cases)
        EXPECT_EQ(events.fromWindow(c.x, c.y), c.screen) << c.x << "," << c.y;
    EXPECT_EQ(events.fromFinger(0.0f, 0.0f), glm::vec2(0, 400));
    EXPECT_EQ(events.fromFinger(0.25f, 1.0f), glm::vec2(50, 0));
}

TEST_F(PlatformEvents, PrimaryMouseButtonDrivesThePointer) {
    send(mouseMotion(10, 20));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    input.beginFrame();
    // The right button does not press the pointer, yet the plain motion before it has moved it:
    // 10.5 * 2 = 21 and 400 - 20.5 * 2 = 359.
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), glm::vec2(21, 359));

    send(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    input.beginFrame();
    EXPECT_TRUE(input.pointerDown());
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches()[0].id, 0);

    send(mouseMotion(30, 20));
    // Motion and release fall in the same frame, and the release must report the moved position,
    // not that of the press.
    send(mouseButton(SDL_MOUSEBUTTONUP, 30, 20));
    input.beginFrame();
    EXPECT_TRUE(input.pointerUp());
    EXPECT_EQ(input.pointerPosition(), glm::vec2(61, 359));
}

TEST_F(PlatformEvents, FingersDriveThePointerAndMirroredEventsAreDropped) {
    send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100, SDL_BUTTON_LEFT,
                     SDL_TOUCH_MOUSEID));         // SDL's copy
    send(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger: ignored
    input.beginFrame();
    EXPECT_TRUE(input.pointerDown());
    // Tells the sources apart: the finger gives exactly (100, 200), while SDL's mouse copy at (50,
    // 100) would have given (101, 199).
    EXPECT_EQ(input.pointerPosition(), glm::vec2(100, 200));

    send(mouseMotion(0, 0));  // the mouse cannot move a finger's pointer
    send(finger(SDL_FINGERMOTION, 8, 0.0f, 0.0f));
    send(finger(SDL_FINGERMOTION, 7, 0.25f, 0.75f));
    input.beginFrame();
    EXPECT_EQ(input.pointerPosition(), glm::vec2(50, 100));
    EXPECT_EQ(input.touches().at(0).phase, ff::TouchPhase::Moved);

    // Lifting the ignored finger must not end the hold of the one that drives the pointer.
    send(finger(SDL_FINGERUP, 8, 0.0f, 0.0f));
    input.beginFrame();
    EXPECT_TRUE(input.pointerHeld());
    send(finger(SDL_FINGERUP, 7, 0.25f, 0.75f));
    input.beginFrame();
    EXPECT_TRUE(input.pointerUp());

    // Finger 7 is up by now, so the pointer is free and the touch id alone is the reason to drop
    // this press.
    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // the mouse mirrored as touch
    input.beginFrame();
    EXPECT_FALSE(input.pointerDown());
}

TEST_F(PlatformEvents, KeysArriveByCanonicalName) {
    send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    send(key(SDL_KEYDOWN, SDLK_a));
    send(key(SDL_KEYDOWN, SDLK_LSHIFT));
    send(key(SDL_KEYDOWN, SDLK_KP_PLUS));  // not a key the engine knows
    input.beginFrame();
    EXPECT_TRUE(input.keyDown("Escape"));
    EXPECT_TRUE(input.keyDown("A"));
    EXPECT_TRUE(input.keyDown("Left Shift"));

    // A repeat is not a new press: keyDown is true only in the frame of the first one, while
    // keyHeld lasts until the release.
    send(key(SDL_KEYDOWN, SDLK_a, true));  // auto-repeat
    send(key(SDL_KEYUP, SDLK_ESCAPE));
    input.beginFrame();
    EXPECT_FALSE(input.keyDown("A"));
    EXPECT_TRUE(input.keyHeld("A"));
    EXPECT_TRUE(input.keyUp("Escape"));
}

// F11 acts on the first press only. If repeats or the release counted, holding the key would flip
// the window back and forth. The key is consumed as a request, so the input does not see it as
// held.
TEST_F(PlatformEvents, WindowEventsBecomeRequests) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(events.apply(quit, input), ff::WindowRequest::Quit);
    EXPECT_EQ(events.apply(key(SDL_KEYDOWN, SDLK_F11), input), ff::WindowRequest::ToggleFullscreen);
    EXPECT_EQ(events.apply(key(SDL_KEYUP, SDLK_F11), input), ff::WindowRequest::None);
    EXPECT_EQ(events.apply(key(SDL_KEYDOWN, SDLK_F11, true), input), ff::WindowRequest::None);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    EXPECT_EQ(events.apply(resized, input), ff::WindowRequest::Resized);
    input.beginFrame();
    EXPECT_FALSE(input.keyHeld("F11"));
}

TEST_F(PlatformEvents, TheWindowsFocusIsTheInputsAtOnce) {
    const auto focusEvent = [](Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        return e;
    };
    EXPECT_TRUE(input.focused());
    send(focusEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(input.focused()) << "no frame needed: the pause must not miss a frame";
    send(focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(input.focused());
}

// Each boundary is 20 ms after the last one, not after the time of the call: at 25 ms the answer
// is 40, and at 41 it is 60. At 150 ms the next boundary, 80, has long passed, so the grid
// restarts there and the following one is 170.
TEST(PlatformPacer, WaitsForTheNextBoundaryAndRestartsWhenLate) {
    using namespace std::chrono_literals;
    ff::FramePacer pacer(50.0);  // 20 ms frames
    // A fixed starting time keeps the sums exact; next only calculates from the time it is given.
    const auto t0 = ff::FramePacer::Clock::time_point{} + 1s;
    EXPECT_EQ(pacer.next(t0), t0 + 20ms);
    EXPECT_EQ(pacer.next(t0 + 25ms), t0 + 40ms);  // a quick frame waits out the rest
    EXPECT_EQ(pacer.next(t0 + 41ms), t0 + 60ms);
    EXPECT_EQ(pacer.next(t0 + 150ms), t0 + 150ms);  // late: no wait, and no burst after
    EXPECT_EQ(pacer.next(t0 + 151ms), t0 + 170ms);
}

// A rate of 0 means no limit. The second call with the same time shows that no boundary was stored
// by the first.
TEST(PlatformPacer, NoLimitNeverWaits) {
    ff::FramePacer pacer(0.0);
    const auto now = ff::FramePacer::Clock::now();
    EXPECT_EQ(pacer.next(now), now);
    EXPECT_EQ(pacer.next(now), now);
}

}  // namespace
