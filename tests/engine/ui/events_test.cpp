// The event system: hit testing, presses, selection and clicks, button listeners bound by code
// and set in data, toggles, typing into input fields, and scroll-view drags.
#include "engine/scene/scene_data.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using fftest::UiWorld;

// Feeds pointer and key events into a small UI world and checks which control ends up hit,
// pressed, selected, clicked, typed into or dragged. A pointer position is resolved to the topmost
// graphic, from there to the control that owns it, and then to that control's listeners. Top-level
// objects are placed in screen pixels with y growing upwards, children by their offset from the
// parent's centre. Further fixtures add a type registry with an action, an input field and a
// scroll view. Listeners write to counters and vectors that the checks read once the world has
// stepped.
class UIEvents : public UiWorld {};
using glm::vec2;

// Half of the 1080 x 1920 reference screen, so a top-level object placed here has an anchored
// position of zero.
const vec2 kCentre{540.0f, 960.0f};

// --- hit testing -------------------------------------------------------------------------

TEST_F(UIEvents, TheTopmostControlUnderThePointerIsHit) {
    ff::Button& below = buttonAt("Below", kCentre, {400, 400});
    ff::Button& above = buttonAt("Above", kCentre, {200, 200});
    EXPECT_EQ(ui.controlAt(kCentre), &above);
    // x is 690 here: past the upper button, which spans 440 to 640, but within the lower one,
    // which spans 340 to 740.
    EXPECT_EQ(ui.controlAt(kCentre + vec2(150, 0)), &below);  // outside the top one
    EXPECT_EQ(ui.controlAt({10, 10}), nullptr);
}

// Each case changes one property of an image lying over a button. A blocking image belongs to no
// control, so the expected answer is null and not the button beneath it.
TEST_F(UIEvents, HitTestingSkipsWhatCannotTakeThePointer) {
    ff::Button& below = buttonAt("Below", kCentre, {400, 400});
    struct Case {
        const char* what;
        std::function<void(ff::UiImage& cover)> make;
        bool blocks;
    };
    const Case cases[] = {
        {"a covering image blocks", [](ff::UiImage&) {}, true},
        {"raycastTarget false lets the pointer through", [](ff::UiImage& c) { c.raycastTarget = false; }, false},
        {"an inactive cover is ignored", [](ff::UiImage& c) { c.gameObject().setActive(false); }, false},
        {"a disabled image is ignored", [](ff::UiImage& c) { c.setEnabled(false); }, false},
        {"a cover outside the point is no cover", [](ff::UiImage& c) {
             // Anchored positions count from the canvas centre, so the cover moves to x 940 and
             // spans 890 to 990, clear of the tested point at 540.
             c.gameObject().getComponent<ff::UiRect>()->setAnchoredPosition({400, 0});
         }, false},
    };
    for (const Case& c : cases) {
        ff::UiImage& cover = imageAt("Cover", kCentre, {100, 100});
        c.make(cover);
        EXPECT_EQ(ui.controlAt(kCentre), c.blocks ? nullptr : &below) << c.what;
        // The cover has to go before the next case. The first one blocks, so if it stayed in place
        // the later cases would get null whatever they changed.
        world.destroyImmediate(cover.gameObject());
    }
}

TEST_F(UIEvents, AGraphicBelowAControlHitsThatControl) {
    ff::UiRect& frame = rectAt("Frame", kCentre, {300, 100});
    // The frame gets a control but no graphic, so it can be reached just through the icon below it
    // in the hierarchy.
    ff::Button& button = frame.gameObject().addComponent<ff::Button>();
    ff::UiImage& icon = imageAt("Icon", {0, 0}, {50, 50}, &frame.gameObject());
    // raycast gives the graphic itself, while controlAt goes on from it to the control on its
    // parent.
    EXPECT_EQ(ui.raycast(kCentre), &icon);
    EXPECT_EQ(ui.controlAt(kCentre), &button);
    // x 640 lies inside the frame (390 to 690) but outside the icon (515 to 565), which shows that
    // a control's rect alone takes no hits.
    EXPECT_EQ(ui.controlAt(kCentre + vec2(100, 0)), nullptr);  // the frame itself draws nothing
}

TEST_F(UIEvents, HitTestingFollowsARotatedRect) {
    ff::Button& bar = buttonAt("Bar", kCentre, {400, 40});
    EXPECT_EQ(ui.controlAt(kCentre + vec2(150, 0)), &bar);
    // The bar is 400 x 40. After a quarter turn it reaches 20 to each side and 200 up and down, so
    // an offset of 150 misses sideways and hits upwards. A test against the unrotated rect would
    // give the reverse.
    bar.transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(ui.controlAt(kCentre + vec2(150, 0)), nullptr);
    EXPECT_EQ(ui.controlAt(kCentre + vec2(0, 150)), &bar);
}

TEST_F(UIEvents, ControlsOnADisabledCanvasAreNotHit) {
    buttonAt("B", kCentre, {100, 100});
    canvas.setEnabled(false);
    EXPECT_EQ(ui.controlAt(kCentre), nullptr);
}

// --- presses, clicks, selection ----------------------------------------------------------

TEST_F(UIEvents, AReleaseOverThePressedControlClicksOnce) {
    ff::Button& button = buttonAt("B", kCentre, {200, 200});
    // The counter is held by reference because the listener goes on raising it. A plain int would
    // keep the value from before the first click.
    int& clicks = countClicks(button);
    press(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button.isPressed());
    release(kCentre + vec2(50, 50));  // still over it
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isPressed());
    // Further frames without pointer events show that the click is not fired again while nothing
    // happens.
    steps(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEvents, ATapWithinOneFrameClicks) {
    ff::Button& button = buttonAt("B", kCentre, {200, 200});
    int& clicks = countClicks(button);
    // Down and up are both queued before the one step, so the press and its release are handled in
    // the same frame. Code that looked at the pointer's state just once per frame would miss this
    // tap.
    pointer(ff::PointerAction::Down, kCentre);
    pointer(ff::PointerAction::Up, kCentre);
    world.step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEvents, AReleaseElsewhereDoesNotClick) {
    ff::Button& button = buttonAt("B", kCentre, {200, 200});
    ff::Button& other = buttonAt("Other", {200, 200}, {100, 100});
    int& clicks = countClicks(button);
    int& otherClicks = countClicks(other);
    press(kCentre);
    // Other spans 150 to 250 on both axes, so this release is over a control, but not over the one
    // that was pressed. Neither of the two may click.
    release({200, 200});  // over another control
    press(kCentre);
    release({900, 1800});  // over nothing
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(UIEvents, ANonInteractableControlTakesNoPressButStillBlocks) {
    ff::Button& below = buttonAt("Below", kCentre, {400, 400});
    ff::Button& locked = buttonAt("Locked", kCentre, {200, 200});
    // The locked button still wins the hit test, so the press does not fall through to the larger
    // button below it. It takes no selection either.
    locked.interactable = false;
    int& belowClicks = countClicks(below);
    int& lockedClicks = countClicks(locked);
    click(kCentre);
    EXPECT_EQ(lockedClicks, 0);
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(ui.selected(), nullptr);
}

TEST_F(UIEvents, AControlMadeNonInteractableDuringThePressDoesNotClick) {
    ff::Button& button = buttonAt("B", kCentre, {200, 200});
    int& clicks = countClicks(button);
    press(kCentre);
    // The flag is changed between press and release, so it has to be looked at again on release. A
    // check made on the press alone would let this click through.
    button.interactable = false;
    release(kCentre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIEvents, APressSelectsAControlAndAPressOnNoControlClearsTheSelection) {
    ff::Button& a = buttonAt("A", {300, 300}, {100, 100});
    ff::Button& b = buttonAt("B", {700, 300}, {100, 100});
    imageAt("Backdrop", {540, 1500}, {300, 300});
    click({300, 300});
    EXPECT_EQ(ui.selected(), &a);
    EXPECT_TRUE(a.isSelected());
    click({700, 300});
    EXPECT_EQ(ui.selected(), &b);
    click({540, 1500});  // an image, but no control
    EXPECT_EQ(ui.selected(), nullptr);
    // Selecting by code gives the next press something to clear. Without it the last check would
    // pass on a selection that was already null.
    b.select();
    EXPECT_EQ(ui.selected(), &b);
    click({10, 1900});  // nothing at all
    EXPECT_EQ(ui.selected(), nullptr);
}

TEST_F(UIEvents, ClickCallbacksRunInTheUiEventsPhaseBeforeFrameSteps) {
    // Writes one entry per frame into the shared log, which makes the order of click callbacks and
    // frame steps visible.
    struct Watcher : ff::Component {
        std::vector<std::string>* log = nullptr;
        void frameStep() override { log->push_back("frame"); }
    };
    std::vector<std::string> log;
    world.createObject("Watcher").addComponent<Watcher>().log = &log;
    ff::Button& button = buttonAt("B", kCentre, {200, 200});
    button.onClick.addListener([&] { log.push_back("click"); });
    press(kCentre);
    // Drops what the press logged. The exact comparison below then covers the release alone: one
    // click followed by one frame step.
    log.clear();
    release(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "frame"}));
}

TEST_F(UIEvents, AThrowingListenerIsLoggedAndTheFrameGoesOn) {
    ff::Button& button = buttonAt("B", kCentre, {200, 200});
    // The exception must be caught between the listener and the step that runs it, and its text
    // must reach the log.
    button.onClick.addListener([] { throw std::runtime_error("boom"); });
    EXPECT_NO_THROW(click(kCentre));
    EXPECT_FALSE(fftest::logged("boom").empty());
}

// --- listeners ---------------------------------------------------------------------------

struct Shop : ff::Component {
    // Counts the calls of open(), which is how the tests see that a listener set in data has run.
    int opened = 0;
    void open() { ++opened; }
};

// Hands the base fixture a registry that knows Shop, so that scene text can name the component and
// its action.
class UIListeners : public UiWorld {
protected:
    UIListeners() : UiWorld(shopTypes()) {}

    static std::shared_ptr<const ff::TypeRegistry> shopTypes() {
        return fftest::typesOf(ff::registerUiComponents, [](ff::TypeRegistry& types) {
            // The component has to be registered before its action. In the other order
            // registerUiAction throws std::logic_error.
            ff::registerComponent<Shop>(types, "TestShop");
            ff::registerUiAction<Shop>(types, "open", &Shop::open);
        });
    }

    // Parses scene text and spawns it below the canvas object. The returned roots follow the order
    // of the "objects" array, which the tests rely on when they index them. The name "ui.json"
    // turns up again in error messages.
    std::vector<ff::GameObject*> load(const std::string& text) {
        const ff::SceneData scene =
            ff::parseScene(nlohmann::json::parse(text), "ui.json", nullptr, world);
        return ff::spawn(world, scene, &canvasObject);
    }

    // The listener finds its target by "id", not by "name". The button has no position in the data
    // and so sits at the canvas centre, where the tests click, and its Image gives the pointer
    // something to hit.
    const std::string kScene = R"({"objects": [
        {"name": "Shop", "id": "shop", "components": [{"type": "TestShop"}]},
        {"name": "Open", "components": [
            {"type": "UIRect", "fields": {"sizeDelta": [200, 100]}},
            {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [
                {"target": {"object": "shop"}, "component": "TestShop", "action": "open"}]}}]}]})";
};

TEST_F(UIListeners, CodeListenersAreReplacedWhileDataListenersStay) {
    const auto roots = load(kScene);
    Shop& shop = *roots[0]->getComponent<Shop>();
    ff::Button& button = *roots[1]->getComponent<ff::Button>();
    int first = 0, second = 0;
    button.onClick.addListener([&] { ++first; });
    click(kCentre);
    EXPECT_EQ(shop.opened, 1);
    EXPECT_EQ(first, 1);

    // Clears the listeners bound by code and leaves those from data. Hence the second click raises
    // opened to 2, while first stays at 1.
    button.onClick.removeAllListeners();
    button.onClick.addListener([&] { ++second; });
    click(kCentre);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(shop.opened, 2);
    // The two kinds are counted apart: one listener bound by code since the clearing, and the one
    // from the scene.
    EXPECT_EQ(button.onClick.boundListenerCount(), 1u);
    EXPECT_EQ(button.onClick.dataListeners.size(), 1u);
}

TEST_F(UIListeners, ASingleListenerCanBeRemoved) {
    ff::Button& button = buttonAt("B", kCentre, {200, 200});
    int kept = 0, removed = 0;
    button.onClick.addListener([&] { ++kept; });
    // The returned subscription identifies this one listener, so removing it leaves the other in
    // place.
    const ff::Subscription id = button.onClick.addListener([&] { ++removed; });
    button.onClick.removeListener(id);
    click(kCentre);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);
}

TEST_F(UIListeners, ADataListenerWhoseTargetIsGoneWarnsAndDoesNothingElse) {
    const auto roots = load(kScene);
    // The button outlives its target. The click must notice that the shop is gone, log a warning
    // and not throw.
    world.destroyImmediate(*roots[0]);
    EXPECT_NO_THROW(click(kCentre));
    EXPECT_FALSE(fftest::logged("gone", ff::log::Level::Warning).empty());
}

TEST_F(UIListeners, BadDataListenersAreRejectedWithTheirPlace) {
    // Pairs the JSON of one onClick entry with a fragment of the error it must cause.
    struct Case {
        const char* listener;
        const char* message;
    };
    const Case cases[] = {
        {R"({"target": {"object": "shop"}, "component": "Nope", "action": "open"})", "unknown component type \"Nope\""},
        {R"({"target": {"object": "shop"}, "component": "TestShop", "action": "close"})",
         "unknown action of TestShop \"close\" (known: open)"},
        {R"({"target": {"object": "open"}, "component": "TestShop", "action": "open"})",
         "object \"open\" has no TestShop component"},
        {R"({"target": null, "component": "TestShop", "action": "open"})", "an action needs a target object"},
        {R"({"component": "TestShop", "action": "open"})", "missing \"target\""},
        {R"({"target": {"object": "shop"}, "component": "TestShop", "action": "open", "extra": 1})",
         "unknown key \"extra\""},
    };
    for (const Case& c : cases) {
        // The entry is spliced into an otherwise valid scene, so the error can come from nothing
        // else. "open" is given an id here because one case targets an object that exists but
        // lacks the component.
        const std::string scene = std::string(R"({"objects": [
            {"name": "Shop", "id": "shop", "components": [{"type": "TestShop"}]},
            {"name": "Open", "id": "open", "components": [{"type": "Button", "fields": {"onClick": [)") +
                                  c.listener + "]}}]}]}";
        try {
            load(scene);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "accepted: " << c.listener;
        } catch (const ff::DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            // The place reads as a path through the scene: object 1 is Open, component 0 its
            // Button, and onClick/0 the first listener.
            EXPECT_NE(what.find("ui.json: /objects/1/components/0/fields/onClick/0"), std::string::npos) << what;
        }
    }
}

TEST(UiActionRegistration, AnActionNeedsItsComponentTypeRegisteredFirst) {
    ff::TypeRegistry types;
    try {
        ff::registerUiAction<Shop>(types, "open", &Shop::open);
        FAIL() << "an action was registered for a type data cannot name";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "UI action \"open\": Shop is not a registered component type");
    }
    // The same registry is used again, so the refused attempt must not have left a partial entry:
    // "open" is listed exactly once.
    ff::registerComponent<Shop>(types, "TestShop");
    ff::registerUiAction<Shop>(types, "open", &Shop::open);
    EXPECT_EQ(types.componentByName("TestShop")->actionNames(), std::vector<std::string>{"open"});
}

// --- toggles and input fields ------------------------------------------------------------

TEST_F(UIEvents, AClickFlipsAToggleAndShowsItsCheckmark) {
    ff::UiImage& box = imageAt("Box", kCentre, {100, 100});
    ff::UiImage& mark = imageAt("Mark", {0, 0}, {80, 80}, &box.gameObject());
    mark.raycastTarget = false;
    ff::Toggle& toggle = box.gameObject().addComponent<ff::Toggle>();
    toggle.checkmark = &mark;
    // Sets the starting state before the listener is added, so changes records just what happens
    // afterwards.
    toggle.setIsOn(false, false);
    std::vector<bool> changes;
    toggle.onValueChanged.addListener([&](bool on) { changes.push_back(on); });
    click(kCentre);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(mark.enabled());
    click(kCentre);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(mark.enabled());
    toggle.setIsOn(false);  // no change, no event
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// Builds a field from an image that takes the clicks, a label for the text and another for the
// placeholder. Changes and finished edits are recorded in order, so tests can compare whole
// sequences.
class UIInputField : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        ff::UiImage& back = imageAt("Field", kCentre, {400, 100});
        label = &rectAt("Label", {0, 0}, {380, 80}, &back.gameObject()).gameObject().addComponent<ff::UiLabel>();
        hint = &rectAt("Hint", {0, 0}, {380, 80}, &back.gameObject()).gameObject().addComponent<ff::UiLabel>();
        field = &back.gameObject().addComponent<ff::InputField>();
        field->textLabel = label;
        field->placeholder = hint;
        field->onValueChanged.addListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.addListener([this](const std::string& t) { ended.push_back(t); });
    }
    // Queues the key without stepping, so it takes effect together with whatever is queued before
    // the next step.
    void key(const std::string& name, bool down) { world.input().queueKey(name, down); }
    void tapKey(const std::string& name) {
        // Down and up get a step each, so the key is seen held for one frame and released in the
        // next.
        key(name, true);
        world.step();
        key(name, false);
        world.step();
    }

    ff::UiLabel* label = nullptr;
    ff::UiLabel* hint = nullptr;
    ff::InputField* field = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(UIInputField, KeysTypeIntoTheSelectedFieldAndReturnEndsTheEdit) {
    tapKey("A");
    EXPECT_EQ(field->text(), "");  // not selected yet
    click(kCentre);
    EXPECT_TRUE(field->isSelected());
    tapKey("H");
    key("Left Shift", true);
    tapKey("I");
    key("Left Shift", false);
    tapKey("Space");
    tapKey("2");
    EXPECT_EQ(field->text(), "hI 2");
    EXPECT_EQ(label->text, "hI 2");
    EXPECT_FALSE(hint->enabled());
    tapKey("Backspace");
    EXPECT_EQ(field->text(), "hI ");
    tapKey("Return");
    EXPECT_EQ(ended, (std::vector<std::string>{"hI "}));
    EXPECT_EQ(ui.selected(), nullptr);
    // One entry per edit, Backspace included. The A typed before the selection left no trace.
    EXPECT_EQ(changes, (std::vector<std::string>{"h", "hI", "hI ", "hI 2", "hI "}));
}

TEST_F(UIInputField, LosingTheSelectionEndsTheEditAndTheLimitHolds) {
    field->characterLimit = 3;
    // The limit counts letters, not bytes: five letters are cut to three, which take four bytes.
    field->setText("h\xC3\xA9llo");  // a two-byte letter counts once
    EXPECT_EQ(field->text(), "h\xC3\xA9l");
    // The first call removes the l, the second the whole two-byte letter. Removing single bytes
    // would leave half a character behind.
    field->backspace();
    field->backspace();
    EXPECT_EQ(field->text(), "h");
    field->setText("");
    EXPECT_TRUE(hint->enabled());
    click(kCentre);
    // The press on nothing clears the selection, and that ends the edit even though nothing was
    // typed. The event carries the empty text, once.
    click({10, 10});
    EXPECT_EQ(ended, (std::vector<std::string>{""}));
}

// --- scroll views ------------------------------------------------------------------------

class UIScroll : public UiWorld {
protected:
    // A 400 x 400 viewport at the screen centre holding 400 x 1000 content, top aligned, with
    // a button inside.
    void SetUp() override {
        UiWorld::SetUp();
        ff::UiImage& port = imageAt("Viewport", kCentre, {400, 400});
        ff::UiRect& list = rectAt("Content", {0, 0}, {400, 1000}, &port.gameObject());
        // Anchor and pivot both lie on the top edge. The viewport spans y 760 to 1160, so the
        // content starts at 160 to 1160, with 600 pixels of scrolling left.
        list.anchorMin = list.anchorMax = vec2(0.5f, 1.0f);
        list.pivot = vec2(0.5f, 1.0f);
        // The offset counts from the content's centre at y 660, and 660 + 450 = 1110.
        item = &buttonAt("Item", {0, 450}, {300, 100}, &list.gameObject());  // centred at y 1110
        view = &port.gameObject().addComponent<ff::ScrollView>();
        view->content = &list;
        view->horizontal = false;
        // Without coasting the content stays where the pointer left it, so the tests can compare
        // exact positions.
        view->inertia = false;
        view->onBeginDrag.addListener([this] { ++begins; });
        view->onEndDrag.addListener([this] { ++ends; });
        content = &list;
    }
    float contentTop() { return content->screenRect().max().y; }

    ff::ScrollView* view = nullptr;
    ff::UiRect* content = nullptr;
    ff::Button* item = nullptr;
    int begins = 0, ends = 0;
};

TEST_F(UIScroll, DraggingMovesTheContentAndFiresBeginAndEnd) {
    int& clicks = countClicks(*item);
    EXPECT_FLOAT_EQ(contentTop(), 1160.0f);
    EXPECT_FLOAT_EQ(view->normalizedPosition().y, 1.0f);
    press({540, 1110});
    moveTo({540, 1115});  // within the threshold: no drag yet
    EXPECT_EQ(begins, 0);
    moveTo({540, 1140});
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(view->dragging());
    EXPECT_EQ(ui.dragged(), view);
    EXPECT_EQ(ui.pressPosition(), vec2(540, 1110)) << "the drag starts where the press began";
    // The start of the drag takes the press away from the button, which is why the release below
    // does not click although the press began on it.
    EXPECT_FALSE(item->isPressed());
    moveTo({540, 1240});
    // The content follows the pointer from the frame the drag began in.
    EXPECT_FLOAT_EQ(contentTop(), 1160.0f + 25.0f + 100.0f);
    // The content has moved up 125 of its 600 pixels of range, so the position drops from 1 to
    // about 0.79.
    EXPECT_NEAR(view->normalizedPosition().y, 1.0f - 125.0f / 600.0f, 1e-4f);
    release({540, 1240});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 0);  // the drag took the click
    EXPECT_FALSE(view->dragging());
    EXPECT_EQ(ui.dragged(), nullptr);
}

TEST_F(UIScroll, TheContentStopsAtItsEdgesAndOnlyMovesAlongEnabledAxes) {
    press({540, 1110});
    moveTo({540 + 300, 1110 - 300});  // down and sideways: past the top edge, horizontal is off
    EXPECT_FLOAT_EQ(contentTop(), 1160.0f);
    // The left edge stays at 540 - 200 although the pointer went 300 to the right.
    EXPECT_FLOAT_EQ(content->screenRect().min.x, 340.0f);
    moveTo({840, 1110 + 2000});  // far up: the bottom edge meets the viewport's
    // 760 is the viewport's lower edge, 960 - 200. The pointer is far outside the viewport by now,
    // and the drag still holds.
    EXPECT_FLOAT_EQ(content->screenRect().min.y, 760.0f);
    EXPECT_FLOAT_EQ(view->normalizedPosition().y, 0.0f);
    release({840, 3110});
}

TEST_F(UIScroll, SettingTheNormalizedPositionMovesTheContent) {
    std::vector<vec2> values;
    view->onValueChanged.addListener([&](vec2 v) { values.push_back(v); });
    view->setNormalizedPosition({0.0f, 0.5f});
    // Half of the 600 pixel range: 1160 + 300.
    EXPECT_FLOAT_EQ(contentTop(), 1460.0f);
    EXPECT_NEAR(view->normalizedPosition().y, 0.5f, 1e-4f);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0].y, 0.5f, 1e-4f);
    view->setNormalizedPosition({0.0f, 7.0f});  // held to the range
    EXPECT_FLOAT_EQ(contentTop(), 1160.0f);
}

TEST_F(UIScroll, ContentOutsideTheViewportCannotBeHit) {
    view->setNormalizedPosition({0.0f, 0.0f});  // the item is now far above the viewport
    EXPECT_GT(item->gameObject().getComponent<ff::UiRect>()->screenRect().min.y, 1160.0f);
    // The item moved up by 600 and now spans y 1660 to 1760, so this point lies on it. The miss
    // comes from the viewport, which ends at 1160.
    EXPECT_EQ(ui.controlAt({540, 1700}), nullptr);
}

TEST_F(UIScroll, AShortPressStillClicksAnItemInsideTheList) {
    int& clicks = countClicks(*item);
    press({540, 1110});
    // Four pixels stay within the drag threshold, so the button keeps the press and the release
    // counts as a click.
    moveTo({540, 1114});
    release({540, 1114});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins, 0);
}

TEST_F(UIScroll, WithInertiaTheContentCoastsAndSlowsDown) {
    view->inertia = true;
    press({540, 1110});
    // Steady moves of 20 pixels build up an upward speed. Seven of them lift the content by 140 at
    // most, which leaves plenty of the 600 pixel range to coast through.
    for (int y = 1130; y <= 1250; y += 20) moveTo({540, static_cast<float>(y)});
    release({540, 1250});
    const float atRelease = contentTop();
    EXPECT_GT(view->velocity().y, 0.0f);
    steps(5);
    const float coasted = contentTop();
    EXPECT_GT(coasted, atRelease);
    steps(600);
    // The comparison is exact, so the slowdown has to end in a full stop and not fade towards zero
    // for ever.
    EXPECT_EQ(view->velocity(), vec2(0.0f));
    EXPECT_LE(contentTop(), 1760.0f);  // never past the bottom edge
}

}  // namespace
