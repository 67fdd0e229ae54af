// The UI system: layout passes over the canvases, hit testing, presses, clicks and drags, key
// input for input fields, the draw list, and the registration of the UI component types.
#include "engine/ui/ui_system.h"

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ff {
namespace {

// Runs the UI of one world: it lays out the canvases, finds what is under the pointer, turns input
// into clicks, drags and typing, and builds the draw list. Input handling and drawing both begin
// with a layout pass and then flatten the tree through collect. Drawing reads that list forwards
// and hit testing reads it backwards, so of two overlapping graphics the later one is met first. A
// press remembers the control and scroll view it landed on, and later input turns it into a drag
// or, on release, a click.
constexpr std::size_t kMeasureCacheSize = 4096;

// Runs a callback of game code; an exception is logged and the frame goes on.
template <typename Fn>
void guarded(const std::string& what, Fn&& fn) {
    // Control returns normally after a caught exception, so callers go on to update their own
    // state. What does not derive from std::exception passes through.
    try {
        fn();
    } catch (const std::exception& e) {
        log::error("{} threw: {}", what, e.what());
    }
}

// A clip holds x, y, width and height. Clip 0..100 and a box from 80 to 130 leave 80..100, a width
// of 20; a box starting at 150 would give a negative width, which the max turns into 0.
std::optional<glm::vec4> intersect(const std::optional<glm::vec4>& clip, const UiBox& box) {
    if (!clip) return glm::vec4(box.min, box.size);
    const glm::vec2 lo = glm::max(glm::vec2(*clip), box.min);
    const glm::vec2 hi = glm::min(glm::vec2(clip->x + clip->z, clip->y + clip->w), box.max());
    return glm::vec4(lo, glm::max(hi - lo, 0.0f));
}

bool insideClip(const std::optional<glm::vec4>& clip, glm::vec2 p) {
    return !clip || (p.x >= clip->x && p.y >= clip->y && p.x <= clip->x + clip->z &&
                     p.y <= clip->y + clip->w);
}

// Screen placement of a rect: centre, size, rotation, and screen pixels per reference unit.
struct ScreenFrame {
    glm::vec2 center;
    glm::vec2 size;
    float rotation;
    glm::vec2 pixelsPerUnit;
};

// Measures the edges from the lower-left corner, so the size holds for a rotated rect. Pixels per
// unit also include the Transform's scale: a rect 200 units wide that spans 300 pixels gives 1.5.
// A side of zero length falls back to the canvas scale, which avoids dividing by zero.
ScreenFrame screenFrame(const UiRect& rect, const Canvas& canvas) {
    const std::array<glm::vec2, 4> c = rect.cornersOnScreen();
    const glm::vec2 xAxis = c[1] - c[0];
    const glm::vec2 yAxis = c[3] - c[0];
    const glm::vec2 size(glm::length(xAxis), glm::length(yAxis));
    glm::vec2 ppu(canvas.scale());
    for (int axis = 0; axis < 2; ++axis)
        if (std::abs(rect.size()[axis]) > 0.0f) ppu[axis] = size[axis] / std::abs(rect.size()[axis]);
    return ScreenFrame{(c[0] + c[2]) * 0.5f, size, std::atan2(xAxis.y, xAxis.x), ppu};
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter
// such as "é" counts once.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Searches the start object first and then its ancestors. A disabled component is passed over and
// the search goes on upwards; when nothing is found, out keeps its old value.
template <typename T>
bool nearestOf(const GameObject& start, T*& out) {
    for (const GameObject* o = &start; o; o = o->parent()) {
        for (T* t : o->getComponents<T>()) {
            if (t->enabled()) {
                out = t;
                return true;
            }
        }
    }
    return false;
}

// T is the concrete type, so inherited fields are registered on that type's own builder, and
// returning the builder lets the caller chain further fields.
template <typename T>
TypeBuilder<T>& graphicFields(TypeBuilder<T>& type) {
    return type.field("color", &UiGraphic::color).field("raycastTarget", &UiGraphic::raycastTarget);
}

template <typename T>
TypeBuilder<T>& selectableFields(TypeBuilder<T>& type) {
    return type.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalTint", &Selectable::normalTint)
        .field("pressedTint", &Selectable::pressedTint)
        .field("disabledTint", &Selectable::disabledTint);
}

template <typename T>
TypeBuilder<T>& panelFields(TypeBuilder<T>& type) {
    return type.field("animation", &UiPanel::animation).field("duration", &UiPanel::duration);
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    subscription_ = world.phases().uiEvents.subscribe([this] { processInput(); });
}

// The subscribed callback holds this, so it must be removed before the system is gone; the world
// has to outlive the system for that.
UiSystem::~UiSystem() { world_.phases().uiEvents.unsubscribe(subscription_); }

// Creates the service on first use, and its constructor subscribes to the frame. A mere call is
// therefore enough to hook the UI in, which is what Canvas::onCreate relies on.
UiSystem& UiSystem::of(World& world) {
    if (!world.hasService<UiSystem>()) world.provide(std::make_shared<UiSystem>(world));
    return world.service<UiSystem>();
}

void UiSystem::setScreenSize(glm::vec2 size) { screenSize_ = size; }

// --- text --------------------------------------------------------------------------------

void UiSystem::setTextEngine(std::shared_ptr<TextEngine> engine) {
    text_ = std::move(engine);
    textUnavailable_ = false;
    measured_.clear();
}

// An engine already held comes first, then the world's service, then a newly created one. A failed
// creation is remembered, so the attempt and its warning are not repeated at each measurement, but
// the service is checked before that mark and is still found if provided later.
TextEngine* UiSystem::textEngine() {
    if (text_) return text_.get();
    if (world_.hasService<TextEngine>()) return &world_.service<TextEngine>();
    if (textUnavailable_) return nullptr;
    try {
        text_ = TextEngine::create();
        return text_.get();
    } catch (const std::exception& e) {
        log::warn("UI text is laid out with estimated sizes: {}", e.what());
        textUnavailable_ = true;
        return nullptr;
    }
}

glm::vec2 UiSystem::measureText(std::string_view text, float pixelSize, bool bold) {
    // The text comes last in the key, so a separator character inside it cannot be mistaken for
    // the end of the size or bold part.
    const std::string key = fmt::format("{}|{}|{}", pixelSize, bold, text);
    if (auto it = measured_.find(key); it != measured_.end()) return it->second;
    glm::vec2 size;
    if (TextEngine* engine = textEngine()) {
        size = engine->measure(text, pixelSize, bold);
    } else {
        // Without an engine the width is estimated per code point: ten regular characters at size
        // 20 measure 0.55 * 20 * 10 = 110 wide and 23.4 high.
        const float advance = pixelSize * (bold ? 0.6f : 0.55f);
        size = glm::vec2(advance * static_cast<float>(codePoints(text)), pixelSize * 1.17f);
    }
    // Emptying the whole cache when it is full bounds its memory without tracking use; the entries
    // still needed are measured again.
    if (measured_.size() >= kMeasureCacheSize) measured_.clear();
    measured_.emplace(key, size);
    return size;
}

MeasureText UiSystem::measurer() {
    return [this](std::string_view text, float pixelSize, bool bold) {
        return measureText(text, pixelSize, bold);
    };
}

// --- layout ------------------------------------------------------------------------------

std::vector<Canvas*> UiSystem::rootCanvases() const {
    std::vector<Canvas*> roots;
    // A nested canvas answers canvas() with the outermost one, so it fails this test and is laid
    // out and drawn as part of that tree instead of a second time by itself.
    for (Canvas* c : world_.findObjectsOfType<Canvas>(true))
        if (c->canvas() == c && !c->removalRequested()) roots.push_back(c);
    // The stable sort keeps canvases of equal order in the sequence in which they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// The canvas is fitted before its children are visited, because their placement reads its size and
// pivot.
void UiSystem::updateLayout() {
    for (Canvas* canvas : rootCanvases()) {
        canvas->fitScreen(screenSize_);
        layoutChildren(canvas->gameObject(), *canvas);
    }
}

// The grid runs before the loop, with the parent's finished size. Each child is then placed,
// fitted to its content and only after that descended into, since its own children are laid out
// from the size that fitting may have changed.
void UiSystem::layoutChildren(GameObject& parent, UiRect& parentRect) {
    if (const GridLayout* grid = parent.getComponent<GridLayout>(); grid && grid->enabled())
        grid->arrange(parentRect.size());
    // By index: a pass visits every rect of every canvas, and a copy of each child list would
    // be most of its work. Laying out adds rects but never changes the hierarchy.
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        GameObject* child = parent.child(i);
        if (!child) continue;
        UiRect& rect = ensureRect(*child);
        rect.layoutIn(parentRect.size(), parentRect.pivot);
        fitToContent(*child, rect, parentRect.size(), parentRect.pivot);
        layoutChildren(*child, rect);
    }
}

// Expects the rect to be laid out already, because the correction is the difference between the
// wanted and the current size. An anchor span of 300 with delta -20 gives 280; if 350 is wanted,
// the delta grows by 70 to 50 and the next placement gives 350. This works for stretched and
// unstretched anchors alike.
void UiSystem::fitToContent(GameObject& object, UiRect& rect, glm::vec2 parentSize,
                            glm::vec2 parentPivot) {
    const ContentSizeFitter* fitter = object.getComponent<ContentSizeFitter>();
    if (!fitter || !fitter->enabled()) return;
    const SizeHints hints = sizeHints(object, rect.size(), measurer());
    const FitMode modes[2] = {fitter->horizontalFit, fitter->verticalFit};
    bool changed = false;
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const float wanted = modes[axis] == FitMode::MinSize ? hints.min[axis] : hints.preferred[axis];
        // Skipping an axis that already fits avoids a second placement once the layout has
        // settled.
        if (wanted == rect.size()[axis]) continue;
        rect.sizeDelta[axis] += wanted - rect.size()[axis];
        changed = true;
    }
    // Only another placement turns the new delta into a size. The pivot stays where it was,
    // because its position does not depend on the size delta.
    if (changed) rect.layoutIn(parentSize, parentPivot);
}

// --- what is drawn and hit ---------------------------------------------------------------

std::vector<UiSystem::Placed> UiSystem::collect() {
    std::vector<Placed> out;
    for (Canvas* canvas : rootCanvases()) {
        if (!canvas->isActiveAndEnabled()) continue;
        // Viewports are gathered before the walk, since a viewport may be another object than the
        // one with the ScrollView, and the walk has to recognise it on arrival.
        std::set<const GameObject*> viewports;
        for (ScrollView* view : canvas->gameObject().getComponentsInChildren<ScrollView>())
            if (const UiRect* port = view->viewportRect(); port && view->enabled())
                viewports.insert(&port->gameObject());
        collectFrom(canvas->gameObject(), *canvas, std::nullopt, 1.0f, false, viewports, out);
    }
    return out;
}

// Walks depth first, adding an object's graphics before those of its children, so children lie on
// top. Clip, alpha and hiding are passed by value: what a panel or viewport changes reaches its
// own subtree but not its siblings.
void UiSystem::collectFrom(GameObject& object, const Canvas& canvas, std::optional<glm::vec4> clip,
                           float alpha, bool hiding, const std::set<const GameObject*>& viewports,
                           std::vector<Placed>& out) {
    if (!object.activeInHierarchy()) return;
    UiRect* rect = object.getComponent<UiRect>();
    if (!rect) return;  // created since the layout pass; placed from the next one
    // Nested panels combine: two at alpha 0.5 draw their content at 0.25. Once an enclosing panel
    // is hiding, nothing further down takes the pointer, even in a panel that is shown.
    for (const UiPanel* panel : object.getComponents<UiPanel>()) {
        if (!panel->enabled()) continue;
        alpha *= panel->alpha();
        hiding = hiding || panel->isHiding();
    }
    for (UiGraphic* g : object.getComponents<UiGraphic>())
        if (g->enabled()) out.push_back(Placed{g, rect, &canvas, clip, alpha, !hiding && g->raycastTarget});
    // Narrowed after the object's own graphics were added, so a viewport clips its children but
    // not its own background. The clip is an axis-aligned box, so a rotated viewport clips to the
    // box around its corners.
    if (viewports.count(&object)) clip = intersect(clip, boxAround(rect->cornersOnScreen()));
    for (GameObject* child : object.children())
        collectFrom(*child, canvas, clip, alpha, hiding, viewports, out);
}

// Goes from the last placed graphic to the first and stops at the first match. Graphics that do
// not take the pointer are passed over, which lets a press reach what lies below them.
UiGraphic* UiSystem::raycastPlaced(const std::vector<Placed>& placed, glm::vec2 screenPoint) const {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->takesPointer && insideClip(it->clip, screenPoint) && it->rect->hitsScreenPoint(screenPoint))
            return it->graphic;
    return nullptr;
}

// The nearest enabled control decides. When it is not interactable the answer is null, and the
// search does not go on to a control further up.
Selectable* UiSystem::controlOf(const UiGraphic* hit) const {
    Selectable* control = nullptr;
    if (!hit || !nearestOf(hit->gameObject(), control)) return nullptr;
    return control->interactable ? control : nullptr;
}

ScrollView* UiSystem::scrollViewOf(const UiGraphic* hit) const {
    ScrollView* view = nullptr;
    return hit && nearestOf(hit->gameObject(), view) ? view : nullptr;
}

// Lays out first so the answer fits the hierarchy as it is now. Press and release call collect and
// raycastPlaced directly, since processInput has already run the pass for that frame.
UiGraphic* UiSystem::raycast(glm::vec2 screenPoint) {
    updateLayout();
    return raycastPlaced(collect(), screenPoint);
}

Selectable* UiSystem::controlAt(glm::vec2 screenPoint) { return controlOf(raycast(screenPoint)); }

// --- the event system --------------------------------------------------------------------

Selectable* UiSystem::selected() const { return selected_.get(); }
Selectable* UiSystem::pressed() const { return pressed_.get(); }
ScrollView* UiSystem::dragged() const { return dragged_.get(); }

// The new selection is stored before the old control is told, so a callback that asks for the
// selection sees the new one, and a selection made inside the callback is not overwritten.
// Selecting the same control again does not deselect it.
void UiSystem::select(Selectable* control) {
    Selectable* previous = selected_.get();
    selected_ = control;
    if (previous && previous != control)
        guarded(world_.describe(*previous) + " deselect", [&] { previous->deselected(); });
}

// The order matters: press, drag, release, coasting, typing. A press and release within one frame
// are both handled in the same call, and a view let go in this frame can start coasting in it.
void UiSystem::processInput() {
    updateLayout();
    const Input& input = world_.input();
    const glm::vec2 position = input.pointerPosition();
    const float dt = world_.time().unscaledDeltaTime();
    if (input.pointerDown()) press(position);
    if (pressActive_) {
        ScrollView* candidate = dragCandidate_.get();
        // Until the pointer is farther than the threshold from where it went down, the press can
        // still become a click. Starting the drag clears the pressed control, so the release no
        // longer clicks it.
        if (!dragged_ && candidate && glm::distance(position, pressStart_) > kDragThreshold) {
            dragged_ = candidate;
            pressed_ = nullptr;
            guarded(world_.describe(*candidate) + " begin drag", [&] { candidate->beginDrag(); });
        }
        // Only the movement since the last frame is passed on, so the distance covered in earlier
        // frames below the threshold is not made up by a jump.
        if (ScrollView* view = dragged_.get())
            guarded(world_.describe(*view) + " drag", [&] { view->drag(position - lastPointer_, dt); });
        lastPointer_ = position;
        if (input.pointerUp()) release(position);
    }
    for (ScrollView* view : world_.findObjectsOfType<ScrollView>())
        if (view->enabled() && view->velocity() != glm::vec2(0.0f))
            guarded(world_.describe(*view) + " coast", [&] { view->coast(dt); });
    // The cast gives null for no selection as well as for another kind of control, so both skip
    // typing.
    if (auto* field = dynamic_cast<InputField*>(selected_.get());
        field && field->isActiveAndEnabled() && field->interactable)
        guarded(world_.describe(*field) + " typing", [&] { typeInto(*field); });
}

// Starting lastPointer_ at the press position makes the first movement zero. A press that hits no
// usable control selects null and so deselects the current one; select comes last because it can
// run game code, which then finds the press state complete.
void UiSystem::press(glm::vec2 position) {
    pressActive_ = true;
    pressStart_ = lastPointer_ = position;
    const UiGraphic* hit = raycastPlaced(collect(), position);
    Selectable* control = controlOf(hit);
    pressed_ = control;
    dragCandidate_ = scrollViewOf(hit);
    dragged_ = nullptr;
    select(control);
}

// A release ends either a drag or a click, not both. For a click the control must still be active
// and interactable, and a new hit test must find it under the pointer, so sliding off a button
// before letting go cancels it.
void UiSystem::release(glm::vec2 position) {
    pressActive_ = false;
    if (ScrollView* view = dragged_.get()) {
        guarded(world_.describe(*view) + " end drag", [&] { view->endDrag(); });
    } else if (Selectable* control = pressed_.get();
               control && control->isActiveAndEnabled() && control->interactable &&
               controlOf(raycastPlaced(collect(), position)) == control) {
        guarded(world_.describe(*control) + " click", [&] { control->click(); });
    }
    // Reached even when a callback threw a standard exception, since guarded returns normally, so
    // no press state is carried into the next press.
    pressed_ = nullptr;
    dragCandidate_ = nullptr;
    dragged_ = nullptr;
}

// Reads letters, digits and space; shift changes letters but not digits. Keys that go down in the
// same frame are added in loop order, not in the order pressed, so B and A together give "ab".
// Backspace is applied after the typed text, and Return ends typing by clearing the selection.
void UiSystem::typeInto(InputField& field) {
    const Input& input = world_.input();
    const bool shift = input.keyHeld("Left Shift") || input.keyHeld("Right Shift");
    std::string typed;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (input.keyDown(std::string(1, c)))
            typed += shift ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char c = '0'; c <= '9'; ++c)
        if (input.keyDown(std::string(1, c))) typed += c;
    if (input.keyDown("Space")) typed += ' ';
    if (!typed.empty()) field.type(typed);
    if (input.keyDown("Backspace")) field.backspace();
    if (input.keyDown("Return")) select(nullptr);
}

// --- drawing -----------------------------------------------------------------------------

void UiSystem::buildDrawList(UiDrawList& out) {
    updateLayout();
    sprites_ = world_.findService<SpriteLibrary>();
    // Tints are collected up front because the graphic a control tints is looked up by address
    // while drawing. If two enabled controls tint the same graphic, the one found later wins.
    std::map<const UiGraphic*, glm::vec4> tints;
    for (const Selectable* control : world_.findObjectsOfType<Selectable>())
        if (control->enabled())
            if (const UiGraphic* g = control->tintedGraphic()) tints[g] = control->currentTint();
    for (const Placed& p : collect()) {
        // Canvases come in ascending order, so everything after the first canvas above 0 belongs
        // above too. With 12 items already present the index becomes 12, and later elements cannot
        // lower it because the list does not shrink.
        if (p.canvas->sortingOrder > 0 && out.aboveOverlays > out.items.size()) out.aboveOverlays = out.items.size();
        auto tint = tints.find(p.graphic);
        const glm::vec4 t = tint != tints.end() ? tint->second : glm::vec4(1.0f);
        if (const auto* image = dynamic_cast<const UiImage*>(p.graphic))
            emitImage(p, *image, t, out);
        else if (const auto* text = dynamic_cast<const UiLabel*>(p.graphic))
            emitText(p, *text, t, out);
    }
}

void UiSystem::emitImage(const Placed& p, const UiImage& image, glm::vec4 tint, UiDrawList& out) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Quad;
    item.clip = p.clip;
    UiQuad& q = item.quad;
    q.color = image.color * tint * glm::vec4(1.0f, 1.0f, 1.0f, p.alpha);
    // An invisible image leaves before the sprite lookup, so it adds no item and raises no warning
    // about a missing sprite.
    if (q.color.a <= 0.0f) return;
    const ScreenFrame frame = screenFrame(*p.rect, *p.canvas);
    q.center = frame.center;
    q.size = frame.size;
    q.rotation = frame.rotation;
    if (!image.sprite.empty()) {
        // A missing sprite leaves the quad with its colour alone. Inserting the name succeeds the
        // first time only, so the warning appears once per name and not on each draw.
        q.sprite = sprites_ ? sprites_->find(image.sprite) : nullptr;
        if (!q.sprite && missingSprites_.insert(image.sprite).second)
            log::warn("{}: no sprite named \"{}\"; drawn as a plain colour", world_.describe(image), image.sprite);
    }
    q.sliced = image.sliced && q.sprite;
    // The horizontal ratio is used for both directions, so under uneven scaling the slices follow
    // the width.
    q.sliceScale = image.sliceScale * frame.pixelsPerUnit.x;
    q.fill = image.fillMethod;
    q.fillAmount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    q.fillOrigin = image.fillOrigin;
    out.items.push_back(std::move(item));
}

void UiSystem::emitText(const Placed& p, const UiLabel& text, glm::vec4 tint, UiDrawList& out) {
    const glm::vec4 color = text.color * tint * glm::vec4(1.0f, 1.0f, 1.0f, p.alpha);
    if (text.text.empty() || color.a <= 0.0f) return;
    const ScreenFrame frame = screenFrame(*p.rect, *p.canvas);
    const UiBox box = p.rect->localBox();
    // Lines are broken in reference units against the unscaled box width and scaled to pixels
    // afterwards, so the canvas scale does not enter into where they break.
    const std::vector<TextLine> lines = breakLines(text.text, text.fontSize, text.bold, box.size.x, measurer());
    float blockHeight = 0.0f;
    for (const TextLine& line : lines) blockHeight += line.size.y;
    // The block of lines is centred vertically in the rect.
    float top = box.max().y - (box.size.y - blockHeight) * 0.5f;
    // In a box 100 high with pivot 0.5, two lines of 30 make a block of 60: top starts at 50 - 20
    // = 30 and the line centres are 15 and -15. A block taller than the box sticks out equally
    // above and below.
    for (const TextLine& line : lines) {
        const glm::vec2 local(box.center().x, top - line.size.y * 0.5f);
        top -= line.size.y;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        item.clip = p.clip;
        UiText& t = item.text;
        // Each line's centre passes through the Transform and then the canvas, so the lines of a
        // rotated label stay stacked along its own vertical axis.
        t.center = p.canvas->toScreen(glm::vec2(p.rect->transform().transformPoint(glm::vec3(local, 0.0f))));
        t.boxSize = glm::vec2(box.size.x, line.size.y) * frame.pixelsPerUnit;
        t.rotation = frame.rotation;
        t.text = line.text;
        t.pixelSize = text.fontSize * frame.pixelsPerUnit.y;
        t.color = color;
        t.align = text.align;
        t.bold = text.bold;
        out.items.push_back(std::move(item));
    }
}

// The size must be set before building, because building lays the canvases out with it. It stays
// in place for the layout passes of input handling until it is set again.
void buildDrawList(World& world, glm::vec2 screenSize, UiDrawList& out) {
    UiSystem& ui = UiSystem::of(world);
    ui.setScreenSize(screenSize);
    ui.buildDrawList(out);
}

// --- registration ------------------------------------------------------------------------

void registerUiComponents(TypeRegistry& types) {
    registerComponent<Canvas>(types, "Canvas").field("sortingOrder", &Canvas::sortingOrder);
    // The friend declaration in UiRect lets the stored anchored_ be registered directly, bypassing
    // setAnchoredPosition; a value written to that member reaches the Transform with the next
    // layout.
    registerComponent<UiRect>(types, "UIRect")
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchored_)
        .field("sizeDelta", &UiRect::sizeDelta);
    // The builder is kept in a variable because the shared helper takes it by reference; inherited
    // fields are added first and the type's own are chained after them.
    auto image = registerComponent<UiImage>(types, "Image");
    graphicFields(image)
        .field("sprite", &UiImage::sprite)
        .field("sliced", &UiImage::sliced)
        .field("sliceScale", &UiImage::sliceScale)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillAmount", &UiImage::fillAmount)
        .field("fillOrigin", &UiImage::fillOrigin);
    auto label = registerComponent<UiLabel>(types, "Text");
    graphicFields(label)
        .field("text", &UiLabel::text)
        .field("fontSize", &UiLabel::fontSize)
        .field("align", &UiLabel::align)
        .field("bold", &UiLabel::bold);
    auto button = registerComponent<Button>(types, "Button");
    selectableFields(button).field("onClick", &Button::onClick);
    auto toggle = registerComponent<Toggle>(types, "Toggle");
    selectableFields(toggle)
        .field("isOn", &Toggle::on_)
        .field("checkmark", &Toggle::checkmark)
        .field("onValueChanged", &Toggle::onValueChanged);
    auto input = registerComponent<InputField>(types, "InputField");
    selectableFields(input)
        .field("text", &InputField::text_)
        .field("textLabel", &InputField::textLabel)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit);
    registerComponent<ScrollView>(types, "ScrollView")
        .field("content", &ScrollView::content)
        .field("viewport", &ScrollView::viewport)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .field("inertia", &ScrollView::inertia)
        .field("decelerationRate", &ScrollView::decelerationRate)
        .field("onBeginDrag", &ScrollView::onBeginDrag)
        .field("onEndDrag", &ScrollView::onEndDrag)
        .field("onValueChanged", &ScrollView::onValueChanged);
    registerComponent<GridLayout>(types, "GridLayout")
        .field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("padding", &GridLayout::padding)
        .field("startCorner", &GridLayout::startCorner)
        .field("startAxis", &GridLayout::startAxis)
        .field("constraint", &GridLayout::constraint)
        .field("constraintCount", &GridLayout::constraintCount);
    registerComponent<ContentSizeFitter>(types, "ContentSizeFitter")
        .field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .field("verticalFit", &ContentSizeFitter::verticalFit);
    registerComponent<LayoutElement>(types, "LayoutElement")
        .field("minWidth", &LayoutElement::minWidth)
        .field("minHeight", &LayoutElement::minHeight)
        .field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight)
        .field("ignoreLayout", &LayoutElement::ignoreLayout);
    // Both panel types register the same base fields and none of their own; the popup's different
    // default animation comes from its constructor.
    auto view = registerComponent<UiView>(types, "UIView");
    panelFields(view);
    auto popup = registerComponent<UiPopup>(types, "UIPopup");
    panelFields(popup);
}

}  // namespace ff
