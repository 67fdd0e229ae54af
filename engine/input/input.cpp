// Applying queued pointer and key events to the frame's input state.
#include "engine/input/input.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace ff {

// Collects pointer and key events between frames and turns them into one frame's input state. The
// queue functions only append; beginFrame takes the whole queue, puts a focus change in front,
// lets the feed edit the list and applies the events in order. The pressed pointer, held keys and
// position carry over between frames, while the down and up edges are cleared and rebuilt at each
// begin. The pointer is then presented as at most one touch.
void Input::queuePointer(PointerAction action, glm::vec2 position) {
    queue_.emplace_back(PointerEvent{action, position});
}

void Input::queueKey(const std::string& name, bool down) { queue_.emplace_back(KeyEvent{name, down}); }

void Input::apply(const PointerEvent& e, glm::vec2& delta) {
    switch (e.action) {
        case PointerAction::Down:
            downThisFrame_ = true;
            pressed_ = true;
            break;
        case PointerAction::Move:
            // Only moves add to the delta. From (0, 0), a press at (100, 50) followed by a move to
            // (110, 50) gives (10, 0), because the press sets position_ without counting the jump.
            delta += e.position - position_;
            break;
        case PointerAction::Up:
            upThisFrame_ = true;
            pressed_ = false;
            break;
    }
    position_ = e.position;
}

void Input::apply(const KeyEvent& e) {
    if (e.down) {
        // The insert fails for a key already held, so repeated down events give no second keyDown.
        // Likewise, releasing a key that is not held is ignored.
        if (keysHeld_.insert(e.name).second) keysDown_.insert(e.name);
    } else if (keysHeld_.erase(e.name) != 0) {
        keysUp_.insert(e.name);
    }
}

void Input::beginFrame() {
    // The platform sets the focus the moment it moves; a frame sees it as an event at its begin.
    if (focused_ != focusApplied_) queue_.insert(queue_.begin(), FocusEvent{focused_});
    // The queue is emptied before the feed runs, so anything queued from inside the feed waits for
    // the next frame.
    std::vector<InputEvent> events = std::exchange(queue_, {});
    if (feed_) feed_(events);

    // Must be read before the events change pressed_: it tells a new press from a continuing one,
    // and keeps the touch present in its release frame.
    const bool wasPressed = pressed_;
    downThisFrame_ = false;
    upThisFrame_ = false;
    keysDown_.clear();
    keysUp_.clear();
    glm::vec2 delta{0.0f};
    for (const InputEvent& event : events) {
        if (const auto* pointer = std::get_if<PointerEvent>(&event))
            apply(*pointer, delta);
        else if (const auto* key = std::get_if<KeyEvent>(&event))
            apply(*key);
        else
            apply(std::get<FocusEvent>(event));
    }

    touches_.clear();
    if (wasPressed || downThisFrame_) {
        Touch t;
        t.position = position_;
        t.delta = delta;
        // Ended takes precedence, so a press and release within one frame give a single Ended
        // touch with no Began.
        if (upThisFrame_)
            t.phase = TouchPhase::Ended;
        else if (downThisFrame_ && !wasPressed)
            t.phase = TouchPhase::Began;
        else
            t.phase = delta == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        touches_.push_back(t);
    }
}

bool Input::keyHeld(std::string_view name) const { return keysHeld_.count(name) != 0; }
bool Input::keyDown(std::string_view name) const { return keysDown_.count(name) != 0; }
bool Input::keyUp(std::string_view name) const { return keysUp_.count(name) != 0; }

std::optional<std::string> Input::canonicalKey(std::string_view name) {
    static const std::vector<std::string> known = [] {
        std::vector<std::string> k;
        for (char c = 'A'; c <= 'Z'; ++c) k.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) k.emplace_back(1, c);
        for (int i = 1; i <= 12; ++i) k.push_back(fmt::format("F{}", i));
        for (const char* n : {"Escape", "Space", "Return", "Tab", "Backspace", "Delete", "Insert",
                              "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down",
                              "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",
                              "Right Alt"})
            k.emplace_back(n);
        return k;
    }();
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The unsigned char parameter matters: std::tolower is undefined for negative char values
        // other than EOF.
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    };
    // Both sides are lowered, but the table's spelling is returned: "left shift" gives "Left
    // Shift".
    const std::string wanted = lower(name);
    for (const std::string& k : known)
        if (lower(k) == wanted) return k;
    return std::nullopt;
}

}  // namespace ff
