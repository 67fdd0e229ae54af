// Views and popups: named panels with an animated show and hide, timed in unscaled seconds so
// they play while the game stands still at time scale 0.
//
// show() activates the object at once and plays the show animation; hide() plays the hide
// animation and deactivates the object when it ends. While hiding, nothing in the panel takes
// the pointer (presses go to what lies below). Activating or deactivating the object directly
// shows or hides it at once, without animation. The fade multiplies the alpha of everything
// drawn in the panel; the scale multiplies the object's own scale.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"

#include <glm/vec3.hpp>

namespace ff {

enum class PanelAnimation { None, Fade, Scale, FadeScale };

class UiPanel : public Component {
public:
    PanelAnimation animation = PanelAnimation::Fade;
    float duration = 0.25f;  // seconds, unscaled

    void show();
    void hide();
    // Active and not hiding.
    bool isShown() const;
    bool isHiding() const { return state_ == State::Hiding; }
    bool isAnimating() const { return state_ == State::Showing || state_ == State::Hiding; }
    // Multiplies the alpha of everything drawn in the panel.
    float alpha() const;

    // "view" or "popup".
    virtual const char* kind() const = 0;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void frameStep() override;

private:
    enum class State { Hidden, Showing, Shown, Hiding };

    void applyScale();

    State state_ = State::Hidden;
    float progress_ = 0.0f;  // 0: hidden, 1: shown
    glm::vec3 restScale_{1.0f};
};

class UiView : public UiPanel {
public:
    const char* kind() const override { return "view"; }
};

class UiPopup : public UiPanel {
public:
    UiPopup() { animation = PanelAnimation::FadeScale; }
    const char* kind() const override { return "popup"; }
};

}  // namespace ff

template <>
struct ff::EnumNames<ff::PanelAnimation> {
    static constexpr std::pair<ff::PanelAnimation, const char*> names[] = {
        {ff::PanelAnimation::None, "None"},
        {ff::PanelAnimation::Fade, "Fade"},
        {ff::PanelAnimation::Scale, "Scale"},
        {ff::PanelAnimation::FadeScale, "FadeScale"}};
};
