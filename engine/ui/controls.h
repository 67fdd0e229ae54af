// Controls that take the pointer: buttons, toggles and input fields. The event system (see
// ui_system.h) presses, selects and clicks them; a control is hit through any graphic on its
// object or below it. Its target graphic shows a pressed and a disabled look as a tint.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/actions.h"
#include "engine/ui/graphics.h"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>

namespace ff {

class Selectable : public Component {
public:
    // A control that is not interactable takes no press (its graphics still block the pointer).
    bool interactable = true;
    Ref<UiGraphic> targetGraphic;  // tinted; the first graphic on this object when unset
    glm::vec4 normalTint{1.0f};
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.62f, 0.62f, 0.62f, 0.6f};

    // Makes this the selected control.
    void select();
    bool isSelected() const;
    // Pressed and not yet released (or dragged away into a scroll view).
    bool isPressed() const;
    glm::vec4 currentTint() const;
    UiGraphic* tintedGraphic() const;

    // Called by the event system.
    virtual void click() {}
    virtual void deselected() {}

protected:
    std::string describeSelf() const;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    void click() override;
};

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    Ref<UiGraphic> checkmark;  // enabled while the toggle is on

    bool isOn() const { return on_; }
    // Notifies onValueChanged only when the value changes.
    void setIsOn(bool on, bool notify = true);
    void click() override { setIsOn(!on_); }

protected:
    void onEnable() override { showCheckmark(); }

private:
    friend void registerUiComponents(TypeRegistry& types);
    void showCheckmark() const;
    bool on_ = false;
};

// Typed text comes in through keys while the field is selected: letters (shifted for capitals),
// digits, Space and Backspace; Return ends the edit and clears the selection. Losing the
// selection ends the edit too.
class InputField : public Selectable {
public:
    Ref<UiLabel> textLabel;         // shows the text
    Ref<UiGraphic> placeholder;    // enabled while the text is empty
    int characterLimit = 0;        // in code points; 0: no limit
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to the character limit; notifies onValueChanged when the text changes.
    void setText(std::string text, bool notify = true);
    void type(std::string_view characters);
    // Removes the last code point.
    void backspace();
    void endEdit();
    void deselected() override { endEdit(); }

protected:
    void onEnable() override { showText(); }

private:
    friend void registerUiComponents(TypeRegistry& types);
    void showText() const;
    std::string text_;
};

}  // namespace ff
