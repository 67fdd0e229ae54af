// End to end: what the running game shows and plays — screenshots, UI queries and clicks
// through the real input path, audio sources, screen positions, animation, bodies, particles
// and timelines. The game's loading screen is checked on its own data; the engine features
// that it does not show are checked on the showcase scene of a data directory of their own.
#include "tests/app/demo_data.h"
#include "tests/support/game_run.h"
#include "tests/support/picture.h"
#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include <memory>

using fftest::ask;
using nlohmann::json;

namespace {

using fftest::Picture;
using fftest::readPng;

class Presentation : public ::testing::Test {
protected:
    // Runs the game offscreen with a screenshot at its end and reads the picture back; an empty
    // picture (after a failure) when the run or the file went wrong.
    Picture screenshotOf(std::vector<std::string> runArgs, const std::string& name) {
        const auto png = dir / name;
        runArgs.insert(runArgs.end(), {"--screenshot", png.string()});
        const fftest::Finished run = fftest::runToEnd(runArgs, fftest::kRendersOffscreen);
        EXPECT_EQ(run.status, 0) << run.stderrText;
        Picture pic = readPng(png);
        EXPECT_TRUE(pic.pixels) << "not a readable PNG";
        EXPECT_EQ(pic.width, 540);
        EXPECT_EQ(pic.height, 960);
        return pic.width == 540 && pic.height == 960 ? pic : Picture{};
    }
    std::vector<std::string> args(std::vector<std::string> extra, const std::string& save = "save.db") const {
        extra.insert(extra.begin(), {"--seed", "3"});
        return fftest::gameArgs(dir / save, extra);
    }
    // The same on the showcase's data.
    std::vector<std::string> demoArgs(std::vector<std::string> extra) {
        if (demo.empty()) demo = fftest::demoData(dir / "demo");
        extra.insert(extra.begin(), {"--seed", "3"});
        return fftest::gameArgs(dir / "demo.db", extra, demo);
    }
    fftest::TempDir dir;
    std::filesystem::path demo;
};

TEST_F(Presentation, TheGameOpensOnItsLoadingScreenWithTheBarFilling) {
    const Picture pic = screenshotOf(args({"--frames", "120"}), "loading.png");
    ASSERT_TRUE(pic.pixels);
    // The deep violet backdrop in a corner.
    const glm::ivec3 backdrop = pic.at(8, 950);
    EXPECT_GT(backdrop.b, backdrop.r + 40) << backdrop.r << "," << backdrop.g << "," << backdrop.b;
    EXPECT_LT(backdrop.r + backdrop.g, 160);
    // The white title across the upper third.
    int white = 0;
    for (int x = 60; x < 480; ++x) {
        const glm::ivec3 c = pic.at(x, 292);
        if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
    }
    EXPECT_GT(white, 40) << "no title lettering";
    // Two seconds in, the bar is green towards its left end and still dark at its right end.
    const glm::ivec3 filled = pic.at(200, 740);
    EXPECT_GT(filled.g, filled.r + 60) << filled.r << "," << filled.g << "," << filled.b;
    const glm::ivec3 empty = pic.at(455, 740);
    EXPECT_LT(empty.g, 140) << empty.r << "," << empty.g << "," << empty.b;
}

TEST_F(Presentation, AScreenshotRunDraws3DUnderItsUi) {
    const Picture pic = screenshotOf(demoArgs({"--frames", "5"}), "demo.png");
    ASSERT_TRUE(pic.pixels);
    // Sky above the left wall: blue over red and green.
    const glm::ivec3 sky = pic.at(60, 230);
    EXPECT_GT(sky.b, sky.r + 40) << sky.r << "," << sky.g << "," << sky.b;
    // The green button near the bottom.
    const glm::ivec3 button = pic.at(150, 850);
    EXPECT_GT(button.g, button.r + 60) << button.r << "," << button.g << "," << button.b;
    // The white title panel near the top.
    const glm::ivec3 panel = pic.at(80, 100);
    EXPECT_GT(panel.r + panel.g + panel.b, 3 * 220);
}

TEST_F(Presentation, WithoutAntiAliasingOnlyTheSceneEdgesChange) {
    const Picture smooth = screenshotOf(demoArgs({"--frames", "5"}), "smooth.png");
    const Picture hard = screenshotOf(demoArgs({"--frames", "5", "--no-anti-aliasing"}), "hard.png");
    ASSERT_TRUE(smooth.pixels && hard.pixels);
    int changed = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (smooth.at(x, y) != hard.at(x, y)) ++changed;
    EXPECT_GT(changed, 0) << "the option changes nothing";
    EXPECT_LT(changed, 540 * 960 / 10) << "more than edges changed";
}

TEST_F(Presentation, ScreenshotsNeedARenderingRun) {
    fftest::Process headless(args({"--control"}));
    const json refused = ask(headless, {{"cmd", "screenshot"}, {"path", (dir / "a.png").string()}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_NE(refused["error"].get<std::string>().find("renders nothing"), std::string::npos);

    fftest::Process offscreen(args({"--control", "--offscreen"}, "other.db"), fftest::kRendersOffscreen);
    ask(offscreen, {{"cmd", "step"}, {"frames", 2}});
    const auto png = dir / "b.png";
    EXPECT_EQ(ask(offscreen, {{"cmd", "screenshot"}, {"path", png.string()}})["ok"], true);
    EXPECT_TRUE(readPng(png).pixels);
}

TEST_F(Presentation, UiQueriesAnswerForTheLoadingScreen) {
    fftest::Process p(args({"--control"}));
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    const json title = ask(p, {{"cmd", "ui"}, {"name", "Title"}});
    EXPECT_EQ(title["kinds"], (json{"text"}));
    EXPECT_EQ(title["text"], "Fivefold");
    EXPECT_EQ(title["active"], true);
    const json loading = ask(p, {{"cmd", "ui"}, {"name", "View - Loading"}});
    EXPECT_EQ(loading["kinds"], (json{"view"}));
    EXPECT_EQ(loading["shown"], true);
    ASSERT_EQ(loading["rect"].size(), 4u);
    EXPECT_EQ(loading["rect"], (json{0.0, 0.0, 540.0, 960.0})) << "the loading view fills the screen";
    const json menu = ask(p, {{"cmd", "ui"}, {"name", "View - Main Menu"}});
    EXPECT_EQ(menu["active"], false);
    EXPECT_EQ(menu["shown"], false);
    const json bar = ask(p, {{"cmd", "ui"}, {"name", "Loading Bar Fill"}});
    EXPECT_EQ(bar["kinds"], (json{"image"}));
    EXPECT_GT(bar["fill"].get<double>(), 0.0);
    EXPECT_LT(bar["fill"].get<double>(), 0.1);
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Nothing Here"}})["ok"], false);
}

TEST_F(Presentation, AClickThroughTheRealInputPathPlaysASound) {
    fftest::Process p(demoArgs({"--control"}));
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    const json button = ask(p, {{"cmd", "ui"}, {"name", "UIButton - Play Sound"}});
    EXPECT_EQ(button["kinds"], (json{"button", "image"}));
    EXPECT_EQ(button["interactable"], true);
    ASSERT_EQ(button["rect"].size(), 4u);
    EXPECT_NEAR(button["rect"][0].get<double>() + button["rect"][2].get<double>() / 2, 270.0, 1.0);

    const json before = ask(p, {{"cmd", "audio"}});
    ASSERT_EQ(before["sources"].size(), 2u);
    EXPECT_EQ(before["sources"][0], (json{{"object", "Music"}, {"clip", "TugOfWar"}, {"playing", true},
                                          {"paused", false}, {"loop", true}}));
    EXPECT_EQ(before["sources"][1]["playing"], false);

    const json clicked = ask(p, {{"cmd", "click"}, {"name", "UIButton - Play Sound"}});
    EXPECT_EQ(clicked["frame"], 4);  // the press frame and the release frame
    const json after = ask(p, {{"cmd", "audio"}});
    EXPECT_EQ(after["sources"][1]["object"], "Jingle");
    EXPECT_EQ(after["sources"][1]["clip"], "Victory");
    EXPECT_EQ(after["sources"][1]["playing"], true);
    EXPECT_EQ(ask(p, {{"cmd", "click"}, {"name", "No Button"}})["error"], "no UI object named \"No Button\"");
    EXPECT_EQ(ask(p, {{"cmd", "click"}, {"name", "Music"}})["error"],
              "\"Music\" is not a UI object (it has no UIRect); click presses UI only")
        << "an active object of the scene is not called inactive";
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["frame"], 4);  // a refused click runs no frame
}

TEST_F(Presentation, ObjectsReportWhereTheyAppearOnScreen) {
    fftest::Process p(demoArgs({"--control"}));
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    const json crate = ask(p, {{"cmd", "object"}, {"name", "Crate"}});
    ASSERT_TRUE(crate.contains("screen")) << crate.dump();
    EXPECT_EQ(crate["screen"]["inFront"], true);
    EXPECT_LT(crate["screen"]["x"].get<double>(), 270.0);  // left of centre, as placed
    EXPECT_LT(crate["screen"]["y"].get<double>(), 600.0);  // below the horizon: near the camera
    const json glass = ask(p, {{"cmd", "object"}, {"name", "Glass Pane"}});
    EXPECT_GT(glass["screen"]["x"].get<double>(), 270.0);
}

TEST_F(Presentation, ObjectsReportTheirAnimationAndTheirBody) {
    fftest::Process p(demoArgs({"--control"}));
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    const json warden = ask(p, {{"cmd", "object"}, {"name", "Warden"}});
    ASSERT_TRUE(warden.contains("animation")) << warden.dump();
    EXPECT_EQ(warden["animation"]["state"], "Idle");
    EXPECT_EQ(warden["animation"]["speed"], 1.0);
    EXPECT_EQ(warden["animation"]["enabled"], true);
    const json falling = ask(p, {{"cmd", "object"}, {"name", "Ball"}});
    ASSERT_TRUE(falling.contains("body")) << falling.dump();
    EXPECT_EQ(falling["body"]["gravity"], true);
    EXPECT_EQ(falling["body"]["kinematic"], false);
    ask(p, {{"cmd", "advance"}, {"seconds", 3}});
    const json resting = ask(p, {{"cmd", "object"}, {"name", "Ball"}});
    EXPECT_NEAR(resting["position"][1].get<double>(), 0.45, 0.05);  // dropped onto the ground
    EXPECT_NEAR(resting["body"]["velocity"][1].get<double>(), 0.0, 0.05);
    EXPECT_FALSE(ask(p, {{"cmd", "object"}, {"name", "Crate"}}).contains("body"));
    EXPECT_EQ(ask(p, {{"cmd", "object"}, {"name", "Sparkles"}})["particles"], (json{{"playing", true}}));
}

TEST_F(Presentation, ATimelineMovesTheShowcasesCrate) {
    fftest::Process p(demoArgs({"--control"}));
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    const double start = ask(p, {{"cmd", "object"}, {"name", "Crate"}})["position"][1].get<double>();
    ask(p, {{"cmd", "advance"}, {"seconds", 1}});  // the top of its bob
    const double top = ask(p, {{"cmd", "object"}, {"name", "Crate"}})["position"][1].get<double>();
    EXPECT_NEAR(start, 0.5, 0.02);
    EXPECT_NEAR(top, 0.9, 0.02);
}

}  // namespace
