// The round countdown through the frame loop on the virtual clock: what its label shows and
// when, the time-out flag, the display format, holding the game's time, removal, countdowns
// that meet, the player's hat, and scenes without the registry or a label.
#include "engine/ui/graphics.h"
#include "engine/visual/mesh_renderer.h"
#include "game/shell/config.h"
#include "game/shell/save_manager.h"
#include "game/shell/time_manager.h"
#include "game/store/skin_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/support/shell_world.h"

#include <algorithm>
#include <map>

namespace {

using fivefold::IDC;
using fivefold::TimeManager;
using fivefold::UIManager;

// The defaults describe a one-second countdown on the "Time" label, so a test names only the
// fields that matter to it. Designated initializers must follow the declaration order here, so
// reordering the fields breaks callers that set two of them.
struct CountdownSettings {
    int countdownTime = 1;
    std::string textObjName = "Time";
    bool isTimeScene0 = false;
};

class TimeManagerTest : public fftest::ShellWorld {
protected:
    // The world opens empty. A test must call managers() itself, before countdown(), if it wants
    // the flag's holder and a label.
    TimeManagerTest() { open({}); }

    // IDC and the UI registry, with the label "Time" filed in it.
    void managers() {
        ff::GameObject& object = world->createObject("Managers");
        object.addComponent<IDC>();
        UIManager& ui = object.addComponent<UIManager>();
        ff::GameObject& labelObject = world->createObject("Time");
        label = labelObject.addComponent<ff::UiLabel>();
        // A countdown's seconds part stays below 60, so no countdown can write this text. Finding
        // it later proves that the label was left alone.
        label->text = "99:99";
        ui.textLabelDic.emplace("Time", label);
    }

    // A countdown whose fields are set before its creation step runs, as scene data sets them.
    TimeManager& countdown(const CountdownSettings& settings,
                           const std::string& name = "Countdown") {
        ff::GameObject& object = world->createObject(name);
        // The object is inactive while its fields are filled in. On an active object the creation
        // step would run inside addComponent and see the default fields instead of the settings.
        object.setActive(false);
        TimeManager& timer = object.addComponent<TimeManager>();
        timer.countdownTime = settings.countdownTime;
        timer.textObjName = settings.textObjName;
        timer.isTimeScene0 = settings.isTimeScene0;
        // Activation runs the creation step before this call returns, which is why tests can check
        // the label and the flag without stepping a frame.
        object.setActive(true);
        return timer;
    }

    bool timedOut() const { return IDC::Instance(*world).isTimeOut; }
    double now() const { return ff::ticksToSeconds(world->time().scaledTime); }

    // Null until managers() has run, so a test that skips it must not read the label.
    ff::Ref<ff::UiLabel> label;
};

TEST_F(TimeManagerTest, ThreeSecondsShowEachSecondAndTimeOutOneSecondAfterZero) {
    managers();
    IDC::Instance(*world).isTimeOut = true;  // left over from the previous game
    countdown({.countdownTime = 3});
    EXPECT_FALSE(timedOut()) << "creation clears the flag";
    EXPECT_EQ(label->text, "00:03") << "shown at once, before the first frame";

    // The scaled time of the first frame each text (and the flag) was seen in.
    std::map<std::string, double> firstSeen;
    double flagAt = -1;
    // Six seconds of frames is a limit, not the expected length: the flag is due after four. If it
    // never rises, flagAt stays at -1 and the check on it below fails.
    for (int frame = 0; frame < 6 * 60 && flagAt < 0; ++frame) {
        steps(1);
        // try_emplace keeps the time already stored for a text, so later frames showing the same
        // text don't move its first sighting.
        firstSeen.try_emplace(label->text, now());
        if (timedOut()) flagAt = now();
    }
    // Times are measured from the first frame that showed the full count, not from the world's
    // start, so the frame that starts the countdown adds no offset.
    const double frameZero = firstSeen.at("00:03");
    EXPECT_NEAR(firstSeen.at("00:02") - frameZero, 1.0, 1e-9);
    EXPECT_NEAR(firstSeen.at("00:01") - frameZero, 2.0, 1e-9);
    EXPECT_NEAR(firstSeen.at("00:00") - frameZero, 3.0, 1e-9);
    // Zero stays on the label for a full second before the flag rises, so a count of 3 times out
    // at 3 + 1 = 4 seconds.
    EXPECT_NEAR(flagAt - frameZero, 4.0, 1e-9);
    EXPECT_EQ(firstSeen.size(), 4u) << "nothing else was ever shown";
    const auto lines = ff::log::since(0).lines;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const ff::log::Line& l) { return l.text == "3"; }),
              1)
        << "the seconds part is logged once, when the countdown starts";
}

TEST_F(TimeManagerTest, ZeroShowsZeroAndTimesOutAfterOneSecond) {
    managers();
    TimeManager& timer = countdown({.countdownTime = 0});
    EXPECT_EQ(label->text, "00:00");
    // The first frame starts the wait. The advance then covers 59 of the 60 frames in a second, so
    // the flag must still be down, and the single step after it completes the second.
    steps(1);
    advance(1.0 - 1.0 / 60);
    EXPECT_FALSE(timedOut());
    steps(1);
    EXPECT_TRUE(timedOut());
    // The count stops at zero and does not run on to -1 when the time is up.
    EXPECT_EQ(timer.countdownTime, 0);
    EXPECT_EQ(label->text, "00:00");
}

TEST_F(TimeManagerTest, TheFlagRisesOnceAndTheMiniGameMayClearIt) {
    managers();
    countdown({.countdownTime = 0});
    advance(1.1);
    ASSERT_TRUE(timedOut());
    IDC::Instance(*world).isTimeOut = false;  // the mini-game takes it as its defeat
    // Long enough for a countdown that kept testing for zero to raise the flag again.
    advance(3.0);
    EXPECT_FALSE(timedOut()) << "a countdown raises the flag at most once";
}

struct FormatCase {
    int seconds;
    const char* shown;
};

// The parameter interface is added to the countdown fixture, so every case gets its own world and
// can use the same helpers.
class TimeFormatTest : public TimeManagerTest, public ::testing::WithParamInterface<FormatCase> {};

// The zero before the minutes is a fixed prefix, not padding to two digits: 65 seconds is 1 minute
// 5 and shows "01:05", while 600 seconds is 10 minutes and shows "010:00". Only the seconds are
// padded to a width of two.
TEST_P(TimeFormatTest, ShowsOneZeroBeforeTheMinutesAndTwoDigitSeconds) {
    managers();
    TimeManager& timer = countdown({.countdownTime = GetParam().seconds});
    EXPECT_EQ(timer.ComputationTime(), GetParam().shown);
    EXPECT_EQ(label->text, GetParam().shown);
}

// The cases sit on the edges of the format: 9 and 10 for the padded seconds, 59 and 60 for the
// carry into minutes, 600 and 3599 for two-digit minutes, and -5 for a negative count, which shows
// as zero.
INSTANTIATE_TEST_SUITE_P(Countdown, TimeFormatTest,
                         ::testing::Values(FormatCase{65, "01:05"}, FormatCase{90, "01:30"},
                                           FormatCase{60, "01:00"}, FormatCase{600, "010:00"},
                                           FormatCase{75, "01:15"}, FormatCase{69, "01:09"},
                                           FormatCase{120, "02:00"}, FormatCase{9, "00:09"},
                                           FormatCase{10, "00:10"}, FormatCase{59, "00:59"},
                                           FormatCase{3599, "059:59"}, FormatCase{0, "00:00"},
                                           FormatCase{-5, "00:00"}));

TEST_F(TimeManagerTest, HoldingTheGameTimeHoldsTheCountdownUntilTheScaleIsOne) {
    managers();
    // With isTimeScene0 set, the countdown brings the world's time scale to zero. The five seconds
    // that follow therefore pass without using up any of its two.
    countdown({.countdownTime = 2, .isTimeScene0 = true});
    advance(5.0);
    EXPECT_EQ(world->timeScale(), 0.0f);
    EXPECT_EQ(label->text, "00:02");
    EXPECT_FALSE(timedOut());

    world->setTimeScale(1.0f);  // the start button
    advance(1.0 + 1.0 / 60);    // the new scale counts from the next frame
    EXPECT_EQ(label->text, "00:01");
    // One second of the count was already used. These two cover the last step to zero and the
    // second that zero stays on show.
    advance(2.0);
    EXPECT_TRUE(timedOut());
}

TEST_F(TimeManagerTest, RemovingTheCountdownBeforeZeroMeansNoTimeOut) {
    managers();
    TimeManager& timer = countdown({.countdownTime = 2});
    // Halfway through the second in which "00:01" is shown. Left alone, this countdown would reach
    // zero at 2 seconds and raise the flag at 3, well inside the five seconds waited below.
    advance(1.5);
    timer.Stop();
    EXPECT_TRUE(world->find("Countdown")) << "the object goes at the end of the frame";
    advance(5.0);
    EXPECT_FALSE(world->find("Countdown"));
    EXPECT_FALSE(timedOut());
    EXPECT_EQ(label->text, "00:01") << "the label keeps the last time shown";
}

TEST_F(TimeManagerTest, ASecondCountdownRemovesNeitherItselfNorTheFirst) {
    managers();
    TimeManager& first = countdown({.countdownTime = 5}, "First");
    ff::Ref<TimeManager> firstRef(first);
    // The empty label name keeps the second countdown from writing to "Time", so the text checked
    // at the end can come only from the first: 5 - 1 = 4 after 1.1 seconds.
    TimeManager& second = countdown({.countdownTime = 1, .textObjName = ""}, "Second");
    ff::Ref<TimeManager> secondRef(second);
    EXPECT_TRUE(firstRef);
    EXPECT_TRUE(secondRef);
    // Other managers remove a later duplicate together with its whole object. That rule must not
    // reach countdowns, so neither may hold the instance slot.
    EXPECT_FALSE(TimeManager::Exists(*world)) << "countdowns never register as the instance";
    advance(1.1);
    EXPECT_EQ(world->findObjectsOfType<TimeManager>().size(), 2u);
    EXPECT_EQ(label->text, "00:04") << "the first one still counts";
}

TEST_F(TimeManagerTest, WithoutALabelTheCountdownStillTimesOut) {
    managers();
    for (const char* name : {"", "Clock"}) {
        SCOPED_TRACE(name);
        countdown({.countdownTime = 1, .textObjName = name});
        // The first pass ends with the flag raised. Creating the next countdown lowers it again,
        // so each pass proves its own time-out.
        EXPECT_FALSE(timedOut());
        // One second to count down from 1, one more at zero, and a small margin.
        advance(2.1);
        EXPECT_TRUE(timedOut());
        EXPECT_EQ(label->text, "99:99") << "no other label is touched";
    }
    EXPECT_EQ(logged("\"Clock\"").size(), 1u) << "an unregistered name is reported";
}

TEST_F(TimeManagerTest, ASceneWithoutTheRegistryOrTheHatManagerStillCountsDown) {
    // IDC is the only manager here because it holds the flag. The label registry, the save and the
    // hat manager are all absent, and creation must get past each of them.
    world->createObject("Managers").addComponent<IDC>();
    countdown({.countdownTime = 1});
    advance(2.1);
    EXPECT_TRUE(timedOut());
}

TEST_F(TimeManagerTest, CreationDressesThePlayerInTheSavedHat) {
    ff::GameObject& object = world->createObject("Hats");
    object.addComponent<fivefold::SaveManager>();
    object.addComponent<fivefold::SkinManager>();
    ff::GameObject& anchor = world->createObject("Head");
    anchor.setTag("PlayerHeadTop");
    // Both renderers are left enabled, so the checks below show that creation turns the other hat
    // off as well as keeping the saved one on.
    ff::MeshRenderer& cap = world->createObject("Cap", &anchor).addComponent<ff::MeshRenderer>();
    ff::MeshRenderer& crown =
        world->createObject("Crown", &anchor).addComponent<ff::MeshRenderer>();
    // The hat must be saved before the countdown is created, since the creation step is what reads
    // it. The saved name has to equal the name of the renderer's object.
    fivefold::SaveManager::Instance(*world).SetPlayerUsingHeadwear("Crown");
    managers();
    countdown({.countdownTime = 1});
    EXPECT_FALSE(cap.enabled());
    EXPECT_TRUE(crown.enabled());
}

// The countdown as a mini-game scene holds it: its three fields come from the scene file.
class CountdownSceneTest : public fftest::ShellWorld {};

TEST_F(CountdownSceneTest, ASceneFileSetsItsFields) {
    write("catalog.json", R"({"assets": {"WoodenMan": {"type": "scene", "file": "game.json"}}})");
    write("game.json", R"({"objects": [
        {"name": "Managers", "components": [{"type": "IDC"}]},
        {"name": "Countdown", "components": [{"type": "TimeManager", "fields":
            {"countdownTime": 75, "textObjName": "Clock", "isTimeScene0": true}}]}]})");
    open(fftest::WorldParts().scenes({"WoodenMan"}));
    steps(1);
    const auto* timer = world->findObjectOfType<TimeManager>();
    ASSERT_NE(timer, nullptr);
    // 75 seconds is 1 minute 15. The value can only come from the scene file, because nothing in
    // this test writes the field.
    EXPECT_EQ(timer->ComputationTime(), "01:15");
    EXPECT_EQ(timer->textObjName, "Clock");
    steps(1);
    EXPECT_EQ(world->timeScale(), 0.0f);
}

}  // namespace
