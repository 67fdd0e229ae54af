// Per-frame input: touches, the primary pointer button and keys. Platform events and injected
// input (the automation interface) queue up between frames and are applied when a frame begins.
// Screen coordinates are pixels with the origin at the bottom left and y up.
#pragma once

#include <glm/vec2.hpp>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ff {

enum class TouchPhase { Began, Moved, Stationary, Ended };
enum class PointerAction { Down, Move, Up };

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
    PointerAction action = PointerAction::Down;
    glm::vec2 position{0.0f};
};
struct KeyEvent {
    std::string name;  // canonical (see Input::canonicalKey)
    bool down = false;
};
// The window's focus as the frame begins, when it changed since the previous frame's begin.
struct FocusEvent {
    bool focused = true;
};
// One event as a frame's begin applies it.
using InputEvent = std::variant<PointerEvent, KeyEvent, FocusEvent>;

class Input {
public:
    // Sees, and may replace, the events each frame's begin is about to apply, in order: how a
    // recorder notes every source at once and a replay stands in for all of them.
    using Feed = std::function<void(std::vector<InputEvent>& events)>;

    // Queued for the next frame.
    void queuePointer(PointerAction action, glm::vec2 position);
    // name must be canonical (see canonicalKey).
    void queueKey(const std::string& name, bool down);

    // Applies what was queued since the previous frame, through the feed when there is one.
    void beginFrame();
    // Replaces the feed; an empty one applies the queue as it is.
    void setFeed(Feed feed) { feed_ = std::move(feed); }

    const std::vector<Touch>& touches() const { return touches_; }
    std::size_t touchCount() const { return touches_.size(); }
    // Held from the press frame up to, but not including, the release frame.
    bool pointerHeld() const { return pressed_; }
    bool pointerDown() const { return downThisFrame_; }
    bool pointerUp() const { return upThisFrame_; }
    glm::vec2 pointerPosition() const { return position_; }

    bool keyHeld(std::string_view name) const;
    bool keyDown(std::string_view name) const;
    bool keyUp(std::string_view name) const;

    // Whether the window has the keyboard's and the player's attention; headless runs always
    // do unless told otherwise. Set by the platform when the focus moves, at once.
    bool focused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }

    // The platform's name of a key, matched case-insensitively ("escape" gives "Escape").
    static std::optional<std::string> canonicalKey(std::string_view name);

private:
    void apply(const PointerEvent& e, glm::vec2& delta);
    void apply(const KeyEvent& e);
    void apply(const FocusEvent& e) { focused_ = focusApplied_ = e.focused; }

    std::vector<InputEvent> queue_;
    Feed feed_;

    std::vector<Touch> touches_;
    bool focused_ = true;
    bool focusApplied_ = true;  // the focus the last frame's begin saw
    bool pressed_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    glm::vec2 position_{0.0f};

    std::set<std::string, std::less<>> keysHeld_;
    std::set<std::string, std::less<>> keysDown_;
    std::set<std::string, std::less<>> keysUp_;
};

}  // namespace ff
