// The UI component types in scene files: a canvas written in JSON binds every field and
// reference, and bad values are rejected where they are.
#include "engine/scene/scene_data.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using glm::vec2;

class UIData : public ::testing::Test {
protected:
    void SetUp() override { fftest::quietLog(); }
    // Parsing turns the text into scene data and spawning creates the objects in the world. A
    // DataError from either stage leaves through here, which the rejection test relies on.
    std::vector<ff::GameObject*> load(const std::string& text) {
        const ff::SceneData scene =
            ff::parseScene(nlohmann::json::parse(text), "canvas.json", nullptr, world);
        return ff::spawn(world, scene);
    }
    template <typename T>
    T& component(const char* name) {
        ff::GameObject* o = nullptr;
        // The search must reach inactive objects too, as the store view and the popup start
        // inactive. The callback returns false once a name matches, so the first match wins.
        world.forEachObject(true, [&](const ff::GameObject& candidate) {
            // The callback sees objects as const, but the tests need components they can change,
            // such as the view they activate.
            if (candidate.name() == name) o = const_cast<ff::GameObject*>(&candidate);
            return o == nullptr;
        });
        EXPECT_NE(o, nullptr) << name;
        T* found = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The registry lets the world resolve the type names used in the JSON, such as "Text" for
    // UiLabel and "Image" for UiImage.
    ff::World world{{}, fftest::typesOf(ff::registerUiComponents)};
};

// References use the "id" of an object, not its name, and may point ahead: List names "content"
// before the child with that id appears. The Hat objects declare no components, yet the test
// expects a UiRect on them. Everything between the raw string marks is JSON data, so notes cannot
// be put inside it.
const char* kCanvas = R"({"objects": [
  {"name": "Canvas - Master", "components": [{"type": "Canvas"}], "children": [
    {"name": "View - Store", "active": false, "components": [
      {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "UIView", "fields": {"animation": "FadeScale", "duration": 0.5}}],
     "children": [
      {"name": "List", "components": [
        {"type": "UIRect", "fields": {"sizeDelta": [800, 1200], "pivot": [0.5, 0.5]}},
        {"type": "Image", "fields": {"sprite": "panel", "sliced": true, "color": [1, 1, 1, 0.5]}},
        {"type": "ScrollView", "fields": {"content": {"object": "content"}, "horizontal": false,
                                          "inertia": false, "decelerationRate": 0.2}}],
       "children": [
        {"name": "Content", "id": "content", "components": [
          {"type": "UIRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                        "sizeDelta": [0, 0]}},
          {"type": "GridLayout", "fields": {"cellSize": [200, 200], "spacing": [20, 20],
                                            "padding": [10, 10, 10, 10], "startCorner": "UpperLeft",
                                            "startAxis": "Horizontal", "constraint": "FixedColumnCount",
                                            "constraintCount": 3}},
          {"type": "ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}],
         "children": [{"name": "Hat 1"}, {"name": "Hat 2"}, {"name": "Hat 3"}, {"name": "Hat 4"}]}]},
      {"name": "Sound", "components": [
        {"type": "UIRect"}, {"type": "Image"},
        {"type": "Toggle", "fields": {"isOn": true, "checkmark": {"object": "tick"}}}],
       "children": [{"name": "Tick", "id": "tick", "components": [
         {"type": "Image", "fields": {"sprite": "icon_check", "raycastTarget": false,
                                      "fillMethod": "Horizontal", "fillAmount": 0.5, "fillOrigin": 1}}]}]},
      {"name": "Name", "components": [
        {"type": "UIRect"}, {"type": "Image"},
        {"type": "InputField", "fields": {"text": "Ann", "textLabel": {"object": "label"},
                                          "placeholder": {"object": "hint"}, "characterLimit": 8}}],
       "children": [
        {"name": "Label", "id": "label", "components": [
          {"type": "Text", "fields": {"fontSize": 36, "align": "Left", "bold": true}},
          {"type": "LayoutElement", "fields": {"preferredWidth": 300, "minHeight": 20,
                                               "ignoreLayout": true}}]},
        {"name": "Hint", "id": "hint", "components": [{"type": "Text", "fields": {"text": "your name"}}]}]},
      {"name": "UIButton - Back", "components": [
        {"type": "UIRect", "fields": {"anchoredPosition": [0, -700], "sizeDelta": [300, 120]}},
        {"type": "Image", "fields": {"sprite": "button_green", "sliced": true, "sliceScale": 0.5}},
        {"type": "Button", "fields": {"interactable": false, "pressedTint": [0.5, 0.5, 0.5, 1]}}]}]},
    {"name": "UIPopup - Victory", "active": false, "components": [{"type": "UIPopup"}]}]}]})";

TEST_F(UIData, ACanvasWrittenInJsonBindsItsFieldsAndReferences) {
    load(kCanvas);
    ff::UiView& view = component<ff::UiView>("View - Store");
    EXPECT_EQ(view.animation, ff::PanelAnimation::FadeScale);
    EXPECT_FLOAT_EQ(view.duration, 0.5f);
    // The popup's JSON has no fields, so this checks the default animation, whereas the view sets
    // the same value explicitly.
    EXPECT_EQ(component<ff::UiPopup>("UIPopup - Victory").animation, ff::PanelAnimation::FadeScale);
    view.gameObject().setActive(true);  // shown at once, without the animation's scale

    ff::ScrollView& scroll = component<ff::ScrollView>("List");
    ff::UiRect& content = component<ff::UiRect>("Content");
    // The JSON names an object, but the field refers to a component on it, so the address is
    // compared with that object's UiRect.
    EXPECT_EQ(scroll.content.get(), &content);
    EXPECT_FALSE(scroll.horizontal);
    EXPECT_FLOAT_EQ(scroll.decelerationRate, 0.2f);
    // Two rows of three 200-unit cells, 20 apart, padded by 10: 440 high, top aligned.
    EXPECT_FLOAT_EQ(content.screenRect().size.y, 440.0f);
    // Screen y grows upwards. List is 1200 high around y 960, so its top is at 1560; the content
    // hangs from there because its anchors and pivot have y 1.
    EXPECT_FLOAT_EQ(content.screenRect().max().y, 960.0f + 600.0f);
    // Three columns make Hat 4 the first cell of the second row. List's left edge is 540 - 400 =
    // 140, and the padding of 10 puts the cell at 150. This fixture sets no screen size, so these
    // figures rest on the default canvas being centred on (540, 960).
    EXPECT_FLOAT_EQ(component<ff::UiRect>("Hat 4").screenRect().min.x, 540.0f - 400.0f + 10.0f);

    ff::Toggle& toggle = component<ff::Toggle>("Sound");
    ff::UiImage& tick = component<ff::UiImage>("Tick");
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(toggle.checkmark.get(), &tick);
    // The toggle is on in the JSON, so its checkmark must be visible.
    EXPECT_TRUE(tick.enabled());
    EXPECT_FALSE(tick.raycastTarget);
    EXPECT_EQ(tick.fillMethod, ff::FillMethod::Horizontal);
    EXPECT_EQ(tick.fillOrigin, 1);

    ff::InputField& field = component<ff::InputField>("Name");
    ff::UiLabel& label = component<ff::UiLabel>("Label");
    EXPECT_EQ(field.text(), "Ann");
    // Label has no text of its own in the JSON; the input field must write it there.
    EXPECT_EQ(label.text, "Ann");  // shown once the field is enabled
    // The placeholder is hidden because the field holds text.
    EXPECT_FALSE(component<ff::UiLabel>("Hint").enabled());
    EXPECT_EQ(label.align, ff::TextAlign::Left);
    EXPECT_TRUE(label.bold);
    EXPECT_TRUE(component<ff::LayoutElement>("Label").ignoreLayout);

    ff::Button& back = component<ff::Button>("UIButton - Back");
    EXPECT_FALSE(back.interactable);
    EXPECT_EQ(back.pressedTint, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    ff::UiRect& backRect = component<ff::UiRect>("UIButton - Back");
    // The view fills the canvas, so the button is offset from (540, 960): its centre is (540,
    // 260). Taking off half its size, (150, 60), gives the lower left corner (390, 200).
    EXPECT_EQ(backRect.screenRect(), (ff::UiBox{{390.0f, 200.0f}, {300.0f, 120.0f}}));
    EXPECT_FLOAT_EQ(component<ff::UiImage>("UIButton - Back").sliceScale, 0.5f);
}

TEST_F(UIData, BadValuesAreRejectedWithTheirPlace) {
    struct Case {
        const char* component;
        const char* message;
    };
    // The cases cover an unknown enum name, a wrong JSON type, an array of the wrong length, a
    // reference to an undeclared id and a misspelt field name. Each message is a fragment, so the
    // text around it may change without breaking the test.
    const Case cases[] = {
        {R"({"type": "GridLayout", "fields": {"startCorner": "Middle"}})", "/fields/startCorner: unknown value \"Middle\""},
        {R"({"type": "Image", "fields": {"fillMethod": 2}})", "/fields/fillMethod: expected a string"},
        {R"({"type": "UIRect", "fields": {"pivot": [0.5]}})", "/fields/pivot: expected an array of 2 numbers"},
        {R"({"type": "Toggle", "fields": {"checkmark": {"object": "nowhere"}}})", "no object with id \"nowhere\""},
        {R"({"type": "Text", "fields": {"colour": [1, 1, 1, 1]}})", "unknown Text field \"colour\""},
        {R"({"type": "UIPopup", "fields": {"animation": "Spin"}})", "unknown value \"Spin\""},
    };
    for (const Case& c : cases) {
        // Each component is wrapped in a scene with a single object, so an error can only come
        // from that component.
        const std::string scene =
            std::string(R"({"objects": [{"name": "O", "components": [)") + c.component + "]}]}";
        try {
            load(scene);
            // ADD_FAILURE records the wrongly accepted case and lets the loop go on to the rest,
            // where FAIL would leave the test.
            ADD_FAILURE() << "accepted: " << c.component;
        } catch (const ff::DataError& e) {
            // The whole error text is printed when the fragment is not found.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
