// A world with one canvas on a 1080 x 1920 screen (one screen pixel per reference unit), a
// text engine with fixed metrics, and helpers that build rects and drive the pointer.
#pragma once

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "tests/support/fixed_text.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/stepping.h"

#include <gtest/gtest.h>

#include <deque>

namespace fftest {

class UiWorld : public ::testing::Test {
protected:
    // Without types the world knows no component type by name.
    explicit UiWorld(std::shared_ptr<const ff::TypeRegistry> types = {})
        : world({}, std::move(types)) {}

    void SetUp() override {
        quietLog();
        ui.setScreenSize({1080.0f, 1920.0f});
        ui.setTextEngine(std::make_shared<FixedText>());
    }

    // A rect of this size centred on a screen point under the canvas, or with a parent, at an
    // anchored position in it.
    ff::UiRect& rectAt(const std::string& name, glm::vec2 at, glm::vec2 size,
                       ff::GameObject* parent = nullptr) {
        ff::GameObject& o = world.createObject(name, parent ? parent : &canvasObject);
        ff::UiRect& r = o.addComponent<ff::UiRect>();
        r.sizeDelta = size;
        r.setAnchoredPosition(parent ? at : at - glm::vec2(540.0f, 960.0f));
        return r;
    }
    // An image that takes the pointer.
    ff::UiImage& imageAt(const std::string& name, glm::vec2 at, glm::vec2 size,
                         ff::GameObject* parent = nullptr) {
        return rectAt(name, at, size, parent).gameObject().addComponent<ff::UiImage>();
    }
    ff::Button& buttonAt(const std::string& name, glm::vec2 at, glm::vec2 size,
                         ff::GameObject* parent = nullptr) {
        ff::UiImage& image = imageAt(name, at, size, parent);
        return image.gameObject().addComponent<ff::Button>();
    }
    // Counts the clicks of a button.
    int& countClicks(ff::Button& button) {
        auto& count = clicks_.emplace_back(0);
        button.onClick.addListener([&count] { ++count; });
        return count;
    }

    void pointer(ff::PointerAction action, glm::vec2 at) { world.input().queuePointer(action, at); }
    // One frame with the press, one with the release.
    void click(glm::vec2 at) {
        press(at);
        release(at);
    }
    void press(glm::vec2 at) {
        pointer(ff::PointerAction::Down, at);
        world.step();
    }
    void moveTo(glm::vec2 at) {
        pointer(ff::PointerAction::Move, at);
        world.step();
    }
    void release(glm::vec2 at) {
        pointer(ff::PointerAction::Up, at);
        world.step();
    }
    void steps(int frames) { fftest::steps(world, frames); }

    ff::World world;
    ff::UiSystem& ui = ff::UiSystem::of(world);
    ff::GameObject& canvasObject = world.createObject("Canvas");
    ff::Canvas& canvas = canvasObject.addComponent<ff::Canvas>();

private:
    std::deque<int> clicks_;
};

}  // namespace fftest
