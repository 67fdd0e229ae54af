// The UI system of a world: layout passes, the pointer event system and the draw list.
//
// Event system (World::phases().uiEvents, right after input, every frame):
// - Hit testing: the graphics that take the pointer (raycastTarget, enabled, on active objects,
//   inside their scroll viewports, not in a hiding view or popup), topmost first: what is drawn
//   last wins, and it blocks everything below. The control hit is the nearest Selectable on
//   that graphic's object or above it; none (or one that is not interactable) is no control.
// - A press on a control presses and selects it; a press on no control clears the selection.
//   A release over the control that was pressed clicks it (click callbacks run here).
// - A press that lands in a scroll view (on it or below it) drags it once the pointer has moved
//   more than kDragThreshold pixels from the press: begin drag, a drag every frame, end drag on
//   release. A drag cancels the click.
// - While an input field is selected, the frame's keys type into it.
//
// Drawing: buildDrawList walks the canvases in hierarchy order, each depth first, and emits
// every enabled graphic of every active object in that order (images and labels in the order
// of their components), in screen pixels, with colours multiplied by the tint of their control
// and the alpha of the views and popups they are in, clipped to the scroll viewports around them.
#pragma once

#include "engine/core/event.h"
#include "engine/render/text.h"
#include "engine/render/ui_draw.h"
#include "engine/scene/handle.h"
#include "engine/ui/graphics.h"

#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class TypeRegistry;

class World;
class SpriteLibrary;
class Canvas;
class UiRect;
class Selectable;
class InputField;
class ScrollView;
class UiPanel;

inline constexpr float kDragThreshold = 10.0f;  // screen pixels

class UiSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The world's UI system, provided as a service and hooked into its frame on first use.
    static UiSystem& of(World& world);

    // The screen the canvases fit (1080 x 1920 until set).
    void setScreenSize(glm::vec2 size);
    glm::vec2 screenSize() const { return screenSize_; }

    // Text is measured with the world's TextEngine service when there is one, else with an
    // engine of its own made on first use; without a font, with an estimate (warned once).
    void setTextEngine(std::shared_ptr<TextEngine> engine);
    glm::vec2 measureText(std::string_view text, float pixelSize, bool bold);
    MeasureText measurer();

    // Lays out every canvas, inactive parts included, for the current screen size.
    void updateLayout();

    // --- the event system ---------------------------------------------------------------
    void processInput();
    Selectable* selected() const;
    // Selects control (nullptr clears); a control that loses the selection is told.
    void select(Selectable* control);
    // The control pressed and not yet released; none once a drag took the press.
    Selectable* pressed() const;
    // Where the press now held (or the last one) began, in screen pixels. A drag starts there,
    // though it is recognised only once the pointer has left the threshold.
    glm::vec2 pressPosition() const { return pressStart_; }
    ScrollView* dragged() const;
    // The topmost graphic that takes the pointer at a screen point, and the control it means.
    UiGraphic* raycast(glm::vec2 screenPoint);
    Selectable* controlAt(glm::vec2 screenPoint);

    // --- drawing ------------------------------------------------------------------------
    // Appends this frame's quads and texts to out.
    void buildDrawList(UiDrawList& out);

private:
    // A graphic as the latest walk placed it.
    struct Placed {
        UiGraphic* graphic;
        UiRect* rect;
        const Canvas* canvas;
        std::optional<glm::vec4> clip;
        float alpha;
        bool takesPointer;
    };

    std::vector<Placed> collect();
    void collectFrom(GameObject& object, const Canvas& canvas, std::optional<glm::vec4> clip,
                     float alpha, bool hiding, const std::set<const GameObject*>& viewports,
                     std::vector<Placed>& out);
    std::vector<Canvas*> rootCanvases() const;
    TextEngine* textEngine();
    void layoutChildren(GameObject& parent, UiRect& parentRect);
    void fitToContent(GameObject& object, UiRect& rect, glm::vec2 parentSize, glm::vec2 parentPivot);

    UiGraphic* raycastPlaced(const std::vector<Placed>& placed, glm::vec2 screenPoint) const;
    Selectable* controlOf(const UiGraphic* hit) const;
    ScrollView* scrollViewOf(const UiGraphic* hit) const;
    void press(glm::vec2 position);
    void release(glm::vec2 position);
    void typeInto(InputField& field);

    void emitImage(const Placed& p, const UiImage& image, glm::vec4 tint, UiDrawList& out);
    void emitText(const Placed& p, const UiLabel& text, glm::vec4 tint, UiDrawList& out);

    World& world_;
    Subscription subscription_;
    glm::vec2 screenSize_{1080.0f, 1920.0f};

    std::shared_ptr<TextEngine> text_;
    bool textUnavailable_ = false;
    std::map<std::string, glm::vec2, std::less<>> measured_;

    Ref<Selectable> selected_;
    Ref<Selectable> pressed_;
    Ref<ScrollView> dragCandidate_;
    Ref<ScrollView> dragged_;
    bool pressActive_ = false;
    glm::vec2 pressStart_{0.0f};
    glm::vec2 lastPointer_{0.0f};

    std::set<std::string, std::less<>> missingSprites_;  // warned about once each
    const SpriteLibrary* sprites_ = nullptr;              // the world's, while a list is built
};

// Fits the world's canvases to the screen and appends the UI of this frame to out; the
// renderer calls it once a frame, after the late steps.
void buildDrawList(World& world, glm::vec2 screenSize, UiDrawList& out);

// Registers the UI component types and their fields for scene files: Canvas, UIRect, Image,
// Text, Button, Toggle, InputField, ScrollView, GridLayout, ContentSizeFitter, LayoutElement,
// UIView, UIPopup.
void registerUiComponents(TypeRegistry& types);

}  // namespace ff
