// Selection and tint of controls, clicks of buttons and toggles, and editing of input fields.
#include "engine/ui/controls.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

namespace ff {
namespace {

// Holds the behaviour of selectable controls, toggles and text fields. Which control is selected
// or pressed is kept in the world's UiSystem, and a control compares itself with that. Toggles and
// input fields store the new value first, then update their visuals, then notify, so listeners see
// a finished change.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text cut after `limit` code points (no cut for limit 0).
std::string limited(std::string text, int limit) {
    if (limit <= 0) return text;
    int points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuationByte(text[i])) continue;
        // Counts lead bytes only, so a character is never split. With limit 2, "aéb" takes bytes 0
        // to 3, the b is the third point, and the text is cut to 3 bytes, "aé".
        if (points++ == limit) {
            text.resize(i);
            break;
        }
    }
    return text;
}

}  // namespace

// --- Selectable --------------------------------------------------------------------------

void Selectable::select() { UiSystem::of(world()).select(this); }

bool Selectable::isSelected() const { return UiSystem::of(world()).selected() == this; }

bool Selectable::isPressed() const { return UiSystem::of(world()).pressed() == this; }

glm::vec4 Selectable::currentTint() const {
    // Being disabled outranks being pressed.
    if (!interactable) return disabledTint;
    return isPressed() ? pressedTint : normalTint;
}

UiGraphic* Selectable::tintedGraphic() const {
    if (UiGraphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<UiGraphic>();
}

std::string Selectable::describeSelf() const { return world().describe(*this); }

// --- Button, Toggle ----------------------------------------------------------------------

void Button::click() { onClick.invoke(describeSelf()); }

void Toggle::setIsOn(bool on, bool notify) {
    // Setting the same value notifies nobody, which also ends a listener's repeat call.
    if (on == on_) return;
    on_ = on;
    showCheckmark();
    if (notify) onValueChanged.invoke(describeSelf(), on_);
}

void Toggle::showCheckmark() const {
    if (UiGraphic* mark = checkmark.get()) mark->setEnabled(on_);
}

// --- InputField --------------------------------------------------------------------------

void InputField::setText(std::string text, bool notify) {
    // Limited before the comparison, so typing into a full field changes nothing and raises no
    // event.
    text = limited(std::move(text), characterLimit);
    if (text == text_) return;
    text_ = std::move(text);
    showText();
    if (notify) onValueChanged.invoke(describeSelf(), text_);
}

void InputField::type(std::string_view characters) { setText(text_ + std::string(characters)); }

void InputField::backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the lead byte: for "aé", cut goes from 2 to 1 and
    // leaves "a".
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && continuationByte(text_[cut])) --cut;
    setText(text_.substr(0, cut));
}

void InputField::endEdit() { onEndEdit.invoke(describeSelf(), text_); }

void InputField::showText() const {
    if (UiLabel* label = textLabel.get()) label->text = text_;
    // The placeholder shows only while the text is empty.
    if (UiGraphic* hint = placeholder.get()) hint->setEnabled(text_.empty());
}

}  // namespace ff
