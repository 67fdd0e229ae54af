// The show and hide state of views and popups and their animation.
#include "engine/ui/panel.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace ff {
namespace {

// Moves a panel between hidden and shown. show and hide choose the state, frameStep moves
// progress_ towards 1 or 0, and alpha and applyScale derive the look from it. Finishing a hide
// deactivates the object, and onDisable resets the state and the scale.
constexpr float kHiddenScale = 0.8f;

bool fades(PanelAnimation a) { return a == PanelAnimation::Fade || a == PanelAnimation::FadeScale; }
bool scales(PanelAnimation a) { return a == PanelAnimation::Scale || a == PanelAnimation::FadeScale; }

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Overshoots a little before settling: the panel pops into place.
float backOut(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    // Gives exactly 0 at t = 0 and 1 at t = 1, peaking near 1.1 between them, so the panel's scale
    // reaches about 1.02 of its rest scale.
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

}  // namespace

void UiPanel::show() {
    GameObject& o = gameObject();
    // Read before setActive, which can run onEnable and set the state to Shown. A panel caught
    // while hiding counts as visible and keeps its progress, so it turns back from where it was.
    const bool visible = o.activeInHierarchy() && state_ != State::Hidden;
    o.setActive(true);
    if (!visible) progress_ = 0.0f;
    if (animation == PanelAnimation::None || duration <= 0.0f) progress_ = 1.0f;
    state_ = progress_ < 1.0f ? State::Showing : State::Shown;
    applyScale();
}

void UiPanel::hide() {
    GameObject& o = gameObject();
    if (!o.activeInHierarchy() || animation == PanelAnimation::None || duration <= 0.0f) {
        o.setActive(false);
        return;
    }
    state_ = State::Hiding;
}

bool UiPanel::isShown() const {
    return gameObject().activeInHierarchy() && enabled() && state_ != State::Hiding;
}

float UiPanel::alpha() const { return fades(animation) ? smooth(progress_) : 1.0f; }

void UiPanel::onCreate() { restScale_ = transform().localScale(); }

void UiPanel::onEnable() {
    if (state_ != State::Hidden) return;  // show() is driving it
    state_ = State::Shown;
    progress_ = 1.0f;
    applyScale();
}

void UiPanel::onDisable() {
    state_ = State::Hidden;
    progress_ = 0.0f;
    if (scales(animation)) transform().setLocalScale(restScale_);
}

void UiPanel::frameStep() {
    if (!isAnimating()) return;
    const float step = world().time().unscaledDeltaTime() / duration;
    if (state_ == State::Showing) {
        progress_ = std::min(1.0f, progress_ + step);
        if (progress_ >= 1.0f) state_ = State::Shown;
    } else {
        progress_ = std::max(0.0f, progress_ - step);
        if (progress_ <= 0.0f) {
            gameObject().setActive(false);
            // Skips applyScale, which would overwrite the rest scale that onDisable restores.
            return;
        }
    }
    applyScale();
}

void UiPanel::applyScale() {
    if (!scales(animation)) return;
    const float s = kHiddenScale + (1.0f - kHiddenScale) * backOut(progress_);
    transform().setLocalScale(restScale_ * s);
}

}  // namespace ff
