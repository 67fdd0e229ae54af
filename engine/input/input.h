// Per-frame input: touches, the primary pointer button and keys. Platform events and injected
// input (the automation interface) queue up between frames and are applied when a frame begins.
// Screen coordinates are pixels with the origin at the bottom left and y up.
#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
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

class Input {
public:
    // Queued for the next frame.
    void queuePointer(PointerAction action, glm::vec2 position);
    // name must be canonical (see canonicalKey).
    void queueKey(const std::string& name, bool down);

    // Applies what was queued since the previous frame.
    void beginFrame();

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
    struct PointerEvent {
        PointerAction action;
        glm::vec2 position;
    };
    struct KeyEvent {
        std::string name;
        bool down;
    };

    std::vector<PointerEvent> pointerQueue_;
    std::vector<KeyEvent> keyQueue_;

    std::vector<Touch> touches_;
    bool focused_ = true;
    bool pressed_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    glm::vec2 position_{0.0f};

    std::set<std::string, std::less<>> keysHeld_;
    std::set<std::string, std::less<>> keysDown_;
    std::set<std::string, std::less<>> keysUp_;
};

}  // namespace ff
