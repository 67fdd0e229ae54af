// Event translation. SDL mirrors touches as mouse events and may mirror the mouse as touches;
// the mirrored copies are dropped so each press counts once.
#include "engine/platform/sdl_events.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <glm/common.hpp>

namespace ff {

// Feeds Input from SDL events and returns what the platform must do itself. apply() sorts events
// by type: keys go through key(), while pointer events first check which device holds the pointer
// in owner_, then have their position converted by fromWindow() or fromFinger(). Both conversions
// use the sizes stored here, so setSizes() must follow a size change or positions scale by old
// values. Sizes are raised to at least 1, which keeps the division in fromWindow() away from zero.
void EventTranslator::setSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    window_ = glm::max(windowSize, glm::ivec2(1));
    drawable_ = glm::max(drawableSize, glm::ivec2(1));
}

// Adding half a step aims at the pixel's centre, and y is flipped. With a 100 by 50 window on a
// 200 by 100 drawable, (0, 0) becomes (1, 99).
glm::vec2 EventTranslator::fromWindow(int x, int y) const {
    const glm::vec2 scale = glm::vec2(drawable_) / glm::vec2(window_);
    return {(static_cast<float>(x) + 0.5f) * scale.x,
            (static_cast<float>(window_.y - y) - 0.5f) * scale.y};
}

glm::vec2 EventTranslator::fromFinger(float x, float y) const {
    return {x * static_cast<float>(drawable_.x), (1.0f - y) * static_cast<float>(drawable_.y)};
}

WindowRequest EventTranslator::key(const SDL_KeyboardEvent& event, Input& input) {
    // A held key repeats its down event; dropping repeats queues one press and stops F11 from
    // toggling again and again.
    if (event.repeat) return WindowRequest::None;
    const bool down = event.type == SDL_KEYDOWN;
    // F11 returns here on press and release alike, so Input sees neither half of it.
    if (event.keysym.sym == SDLK_F11)
        return down ? WindowRequest::ToggleFullscreen : WindowRequest::None;
    if (auto name = Input::canonicalKey(SDL_GetKeyName(event.keysym.sym)))
        input.queueKey(*name, down);
    return WindowRequest::None;
}

WindowRequest EventTranslator::apply(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_QUIT:
            return WindowRequest::Quit;
        case SDL_WINDOWEVENT:
            // SDL can send both events for one resize, so Resized may be returned twice for it.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED)
                return WindowRequest::Resized;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.setFocused(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.setFocused(true);
            return WindowRequest::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return key(event.key, input);
        case SDL_MOUSEMOTION:
            // Moves also pass while nothing is pressed, so the pointer follows a hovering mouse.
            if (event.motion.which != SDL_TOUCH_MOUSEID && owner_ != Owner::Finger)
                input.queuePointer(PointerAction::Move, fromWindow(event.motion.x, event.motion.y));
            return WindowRequest::None;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                owner_ == Owner::None) {
                owner_ = Owner::Mouse;
                input.queuePointer(PointerAction::Down, fromWindow(event.button.x, event.button.y));
            }
            return WindowRequest::None;
        case SDL_MOUSEBUTTONUP:
            // Only a press that claimed the pointer may release it, so an Up is not queued without
            // its Down.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                owner_ == Owner::Mouse) {
                owner_ = Owner::None;
                input.queuePointer(PointerAction::Up, fromWindow(event.button.x, event.button.y));
            }
            return WindowRequest::None;
        case SDL_FINGERDOWN:
            // Later fingers are ignored while one holds the pointer; finger_ tells its events from
            // theirs.
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID && owner_ == Owner::None) {
                owner_ = Owner::Finger;
                finger_ = event.tfinger.fingerId;
                input.queuePointer(PointerAction::Down,
                                   fromFinger(event.tfinger.x, event.tfinger.y));
            }
            return WindowRequest::None;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID && owner_ == Owner::Finger &&
                event.tfinger.fingerId == finger_) {
                const bool up = event.type == SDL_FINGERUP;
                if (up) owner_ = Owner::None;
                input.queuePointer(up ? PointerAction::Up : PointerAction::Move,
                                   fromFinger(event.tfinger.x, event.tfinger.y));
            }
            return WindowRequest::None;
        default:
            return WindowRequest::None;
    }
}

}  // namespace ff
