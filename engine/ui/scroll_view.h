// A scroll view: content moved by dragging inside a viewport that clips it. The event system
// hands it the drags of presses that land on it or below it (see ui_system.h). Content larger
// than the viewport along an enabled axis moves until its edge meets the viewport's; along
// other axes it stays put. After a drag the content coasts on and slows down when inertia is on.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/actions.h"

#include <glm/vec2.hpp>

namespace ff {

class UiRect;

class ScrollView : public Component {
public:
    Ref<UiRect> content;
    Ref<UiRect> viewport;  // this object's rect when unset
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // the share of its speed the content keeps after a second

    UiEvent<> onBeginDrag;
    UiEvent<> onEndDrag;
    UiEvent<glm::vec2> onValueChanged;  // the normalised position, whenever the content moves

    // 0..1 per axis: 0 with the content's left (bottom) edge at the viewport's, 1 with its right
    // (top) edge at the viewport's. An axis along which the content does not overflow reads 0.
    glm::vec2 normalizedPosition();
    void setNormalizedPosition(glm::vec2 position);
    bool dragging() const { return dragging_; }
    // Canvas units per second, while coasting.
    glm::vec2 velocity() const { return velocity_; }
    UiRect* viewportRect() const;

    // Called by the event system, with pointer movement in screen pixels.
    void beginDrag();
    void drag(glm::vec2 screenDelta, float unscaledDelta);
    void endDrag();
    // Inertia: one frame of coasting.
    void coast(float unscaledDelta);

private:
    // Moves the content by up to delta canvas units within its limits; returns the move made.
    glm::vec2 moveContent(glm::vec2 delta);
    float canvasScale() const;

    bool dragging_ = false;
    glm::vec2 velocity_{0.0f};
};

}  // namespace ff
