// The UI registry: which control a name reaches, what InitDic deactivates, and the show, hide,
// text and click-binding operations, including their answers to names that are not registered.
#include "tests/game/ui/ui_game_world.h"

#include "engine/particles/particle_emitter.h"
#include "engine/ui/actions.h"
#include "game/shell/time_manager.h"

namespace {

using fftest::UiGameWorld;

// A data-bound click target: data listeners name a component type and one of its actions.
class ClickTarget : public ff::Component {
public:
    // Counts runs of the data-bound action, so a test can tell them from the code callbacks, which
    // count in local variables.
    int hits = 0;
    void hit() { ++hits; }
};

// The UI module's world, with the click target registered and its action.
class UiManagerTest : public UiGameWorld {
protected:
    UiManagerTest() {
        // The base constructor has already run, so worldTypes holds the table with the scene load
        // counter, which the written scenes name. Extending that table keeps the counter known. As
        // a static it is built by the first test of the process and shared by the later ones.
        static const std::shared_ptr<const ff::TypeRegistry> types =
            fftest::typesFrom(*worldTypes, [](ff::TypeRegistry& t) {
                ff::registerComponent<ClickTarget>(t, "TestClickTarget");
                ff::registerUiAction<ClickTarget>(t, "hit", &ClickTarget::hit);
            });
        // GoogleTest calls SetUp after the constructor, so the wider table is in place before the
        // base SetUp opens the world.
        worldTypes = types;
    }
};

TEST_F(UiManagerTest, TheFirstControlInHierarchyOrderTakesTheNameInactiveOnesIncluded) {
    // The canvas object itself comes first, then depth first: the view inside the closed group
    // is met before its active namesake that follows the group.
    ff::UiLabel& onCanvas = canvas->addComponent<ff::UiLabel>();
    // Takes the canvas's own name for a second label, so that the lookup tells whether the canvas
    // object is registered itself and before what lies under it.
    control<ff::UiLabel>(fivefold::kMasterCanvas);
    ff::GameObject& group = uiObject("Closed group");
    group.setActive(false);
    ff::UiView& first = control<ff::UiView>("View - Shop", &group);
    ff::UiView& second = control<ff::UiView>("View - Shop");
    ff::UiLabel& hiddenLabel = control<ff::UiLabel>("Hint", &group);
    // This icon hangs below a label inside the closed group, while its namesake on the next line
    // comes after the group. A walk level by level would meet the later one first; depth first
    // meets this one.
    ff::UiImage& nestedImage = control<ff::UiImage>("Icon", &hiddenLabel.gameObject());
    control<ff::UiImage>("Icon");

    // The group is still closed here, so this call has to walk into inactive objects to find the
    // first view, the label and the nested icon.
    ui().InitDic();

    EXPECT_EQ(ui().textLabelDic.at(fivefold::kMasterCanvas).get(), &onCanvas);
    EXPECT_EQ(ui().uIViewDic.at("View - Shop").get(), &first);
    EXPECT_EQ(ui().textLabelDic.at("Hint").get(), &hiddenLabel);
    EXPECT_EQ(ui().imageDic.at("Icon").get(), &nestedImage);
    // Only the registered one of the two views was deactivated.
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_TRUE(second.gameObject().activeSelf());
    // The later namesake cannot be reached: showing the name shows the first one.
    group.setActive(true);
    ui().ShowUIView("View - Shop");
    // The view's own flag and the group's both count here, which is why the group was opened
    // before the show. With the group closed this would be false even after a show that worked.
    EXPECT_TRUE(first.gameObject().activeInHierarchy());
}

TEST_F(UiManagerTest, AfterInitDicOnlyTheLoadingViewIsActiveAndNoPopup) {
    for (const char* name : {"View - Main Menu", "View - Loading", "View - Store"})
        control<ff::UiView>(name);
    for (const char* name : {"UIPopup - Victory", "UIPopup - Defeat"}) control<ff::UiPopup>(name);
    // A label and a button go inside the popups because InitDic closes the popups: a registry that
    // skipped what it had just closed would miss them.
    control<ff::UiLabel>("Victory money", world->find("UIPopup - Victory"));
    ff::Button& retry = button("UIButton - Retry", {540, 600}, world->find("UIPopup - Defeat"));
    control<ff::Toggle>("Sound toggle");

    ui().InitDic();

    // Over an empty map this loop would pass without testing anything. The size check after it
    // makes sure that all three views were looked at; the popups below are checked in the same
    // way.
    for (auto& [name, view] : ui().uIViewDic)
        EXPECT_EQ(view->gameObject().activeSelf(), name == "View - Loading") << name;
    EXPECT_EQ(ui().uIViewDic.size(), 3u);
    for (auto& [name, popup] : ui().uIPopupDic) EXPECT_FALSE(popup->gameObject().activeSelf()) << name;
    EXPECT_EQ(ui().uIPopupDic.size(), 2u);
    // Controls inside the closed popups are registered all the same.
    EXPECT_EQ(ui().uIButtonDic.at("UIButton - Retry").get(), &retry);
    EXPECT_EQ(ui().textLabelDic.count("Victory money"), 1u);
    EXPECT_EQ(ui().toggleDic.count("Sound toggle"), 1u);
}

TEST_F(UiManagerTest, InitDicStartsFromEmptyMaps) {
    ff::UiLabel& title = control<ff::UiLabel>("Start title");
    ui().InitDic();
    // The label object stays the same and only its name changes, so after the second InitDic the
    // old key can be left over only if the maps were not cleared first.
    title.gameObject().setName("Renamed title");
    ui().InitDic();
    EXPECT_EQ(ui().textLabelDic.count("Start title"), 0u);
    EXPECT_EQ(ui().textLabelDic.at("Renamed title").get(), &title);
}

TEST_F(UiManagerTest, WithoutAnActiveMasterCanvasTheRegistryStaysEmptyAndSaysWhy) {
    control<ff::UiView>("View - Loading");
    control<ff::UiLabel>("Start title");
    // The view and the label still exist below the canvas, so the empty maps come from the closed
    // canvas and not from a lack of controls. A closed group further down does not stop the walk,
    // but a closed canvas does.
    canvas->setActive(false);
    ui().InitDic();
    EXPECT_TRUE(ui().uIViewDic.empty());
    EXPECT_TRUE(ui().textLabelDic.empty());
    EXPECT_FALSE(logged("Canvas - MasterCanvas").empty());
}

TEST_F(UiManagerTest, SetTxtWritesARegisteredLabelAndLogsAnUnknownName) {
    ff::UiLabel& title = control<ff::UiLabel>("Start title");
    title.text = "before";
    ui().InitDic();

    ui().SetTxt("Start title", "Tap To Start");
    EXPECT_EQ(title.text, "Tap To Start");

    // The name is misspelt on purpose. The label has to keep its earlier text, so a near match
    // must not be taken for it.
    ui().SetTxt("Start titel", "typo");
    EXPECT_EQ(title.text, "Tap To Start");
    const auto lines = logged("字典内无此组件");
    // Stops the test here when nothing was logged, since front() on an empty vector is undefined.
    // One line in total also shows that the successful call before it logged nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("Start titel"), std::string::npos) << lines.front();
}

TEST_F(UiManagerTest, ShowAndHideTestEachNameOnItsOwn) {
    ff::UiView& menu = control<ff::UiView>("View - Main Menu");
    ff::UiView& game = control<ff::UiView>("View - WoodenMan");
    ui().InitDic();
    ui().ShowUIView("View - Main Menu");
    EXPECT_TRUE(menu.isShown());

    // The first name is not registered: only the hide of the second happens.
    ui().ShowUIView("View - Nowhere", "View - Main Menu");
    // Hiding takes time: right after the call the view is only on its way out, and its object
    // turns inactive once the clock has moved on. Code that reads activeSelf straight after a hide
    // would still find it active.
    EXPECT_TRUE(menu.isHiding());
    advance(1.0);
    EXPECT_FALSE(menu.gameObject().activeSelf());
    EXPECT_FALSE(game.gameObject().activeSelf());

    // And the other way round: the show happens, the unknown hide does nothing.
    ui().ShowUIView("View - WoodenMan", "View - Nowhere");
    EXPECT_TRUE(game.isShown());
    ui().HideUIView("View - Nowhere");
    ui().HidePopup("View - WoodenMan");  // a view is not a popup
    // The hide of a popup looks among the popups alone, so a view of that name stays up.
    EXPECT_TRUE(game.isShown());
    EXPECT_TRUE(logged("字典内无此组件").empty()) << "show and hide stay silent";
}

TEST_F(UiManagerTest, ShowingAViewWithAButtonBindsItOnlyWhenTheViewIsRegistered) {
    ff::UiView& store = control<ff::UiView>("View - Store");
    ff::Button& back = button("UIButton - Back", {540, 300}, &store.gameObject());
    ui().InitDic();
    int clicks = 0;
    // The button is registered and only the view's name is unknown, so this call tests that the
    // view decides whether the callback is bound at all.
    ui().ShowUIView("View - Shop", "UIButton - Back", [&clicks] { ++clicks; });
    back.click();
    EXPECT_EQ(clicks, 0);
    ui().ShowUIView("View - Store", "UIButton - Back", [&clicks] { ++clicks; });
    EXPECT_TRUE(store.isShown());
    back.click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiManagerTest, BindingAButtonAgainReplacesTheCodeCallbackAndKeepsTheDataOnes) {
    ff::GameObject& targetObject = world->createObject("Click target");
    ClickTarget& target = targetObject.addComponent<ClickTarget>();
    ff::Button& retry = button("UIButton - Retry", {540, 600});
    // A data listener holds the object, the component type and the action's name. The name has to
    // be one registered for that type, as the fixture does for "hit".
    retry.onClick.dataListeners.push_back(
        ff::UiActionCall{ff::Ref<ff::GameObject>(targetObject),
                         &world->types().componentOf<ClickTarget>(), "hit"});
    ui().InitDic();

    int first = 0, second = 0;
    ui().SetButtonListener("UIButton - Retry", [&first] { ++first; });
    ui().SetButtonListener("UIButton - Retry", [&second] { ++second; });
    // Taps the point where the button was placed, so the click comes in as a player's would. Move
    // one position and the other has to follow.
    tap({540, 600});

    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(target.hits, 1) << "listeners set in data stay";
    // Counts the callbacks bound from code only: the data listener is attached as well, yet the
    // count is 1 and not 2.
    EXPECT_EQ(retry.onClick.boundListenerCount(), 1u);
}

TEST_F(UiManagerTest, BindingAnUnknownButtonLogsAndBindsNothing) {
    ff::Button& retry = button("UIButton - Retry", {540, 600});
    ui().InitDic();
    ui().SetButtonListener("UIButton - Retyr", [] {});
    // The existing button has a similar name and must not receive the callback meant for the
    // misspelt one.
    EXPECT_EQ(retry.onClick.boundListenerCount(), 0u);
    const auto lines = logged("字典内无此组件");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("UIButton - Retyr"), std::string::npos) << lines.front();
}

struct TimeTextCase {
    const char* what;
    bool withCountdown;
    const char* textObjName;
    const char* expected;  // the label "Time text" afterwards
};

class InitTimeTextTest : public UiGameWorld, public ::testing::WithParamInterface<TimeTextCase> {};

TEST_P(InitTimeTextTest, WritesTheCountdownsLabelOnlyWhenThereIsOne) {
    const TimeTextCase& c = GetParam();
    // A start text that InitTimeText does not write in these cases, so a label left alone can be
    // told from one it has set.
    control<ff::UiLabel>("Time text").text = "--";
    ui().InitDic();
    if (c.withCountdown) {
        // The countdown is created after InitDic, so InitDic cannot have noted it and InitTimeText
        // has to find it when called.
        auto& countdown = world->createObject("Countdown").addComponent<fivefold::TimeManager>();
        countdown.textObjName = c.textObjName;
    }
    ui().InitTimeText();
    EXPECT_EQ(text("Time text"), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitTimeTextTest,
    ::testing::Values(TimeTextCase{"its label", true, "Time text", "99:99"},
                      TimeTextCase{"no label name", true, "", "--"},
                      TimeTextCase{"a name not registered", true, "Clock", "--"},
                      TimeTextCase{"no countdown in the scene", false, "", "--"}));

class VictoryParticleTest : public UiGameWorld {
protected:
    void writeData() override {
        // SetUp calls this override before it opens the world. Without the base call the scenes
        // would not be written, and SetUp waits for "WoodenMan".
        UiGameWorld::writeData();
        // The emitter has playOnCreate off, so one found playing was started by
        // ShowVictoryParticle and not by its own creation. It sits on a child, so starting only
        // the copy's root would not be enough.
        writeAsset("Victory Sparks", "template", "templates/sparks.json", R"({"template": {
            "name": "Victory Sparks", "position": [1, 2, 3], "rotation": [0, 90, 0],
            "children": [{"name": "Sparks", "components": [{"type": "ParticleEmitter",
                "fields": {"playOnCreate": false, "emissionRate": 50}}]}]}})");
        writeAsset("RoundSparks", "ConfigTableSO", "round_sparks.json",
                   R"({"victoryParticleTemplate": {"template": "Victory Sparks"}})");
    }
};

TEST_F(VictoryParticleTest, ACopyOfTheTemplatePlaysWhereTheTemplateStands) {
    useTable("RoundSparks");
    ui().ShowVictoryParticle();
    ui().ShowVictoryParticle();

    const auto copies = world->findAll("Victory Sparks");
    ASSERT_EQ(copies.size(), 2u) << "each victory leaves its own copy";
    for (const ff::GameObject* copy : copies) {
        EXPECT_NEAR(copy->transform().position().x, 1.0f, 1e-5f);
        EXPECT_NEAR(copy->transform().position().y, 2.0f, 1e-5f);
        EXPECT_NEAR(copy->transform().position().z, 3.0f, 1e-5f);
        EXPECT_NEAR(copy->transform().eulerAngles().y, 90.0f, 1e-3f);
        const auto* emitter = copy->getComponentInChildren<ff::ParticleEmitter>();
        // Ends the test before the next line would go through a null pointer.
        ASSERT_NE(emitter, nullptr);
        EXPECT_TRUE(emitter->isPlaying());
    }
}

TEST_F(VictoryParticleTest, ATableWithoutAParticleTemplateIsReportedAndNothingIsCopied) {
    // The round tables carry only a player speed, so this one loads properly and just lacks the
    // template.
    useTable("Round1");
    const auto rootsBefore = world->roots().size();
    ui().ShowVictoryParticle();
    EXPECT_EQ(world->roots().size(), rootsBefore);
    EXPECT_FALSE(logged("victoryParticleTemplate").empty());
}

}  // namespace
