// End to end: the developer inspector of a real run. Only a development run that draws frames
// has one; the F1 key and the automation command open it, and it is drawn over the frame: a
// screenshot of the same moment differs inside its window and nowhere below it.
#include "tests/support/game_run.h"
#include "tests/support/picture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <memory>

using fftest::ask;
using nlohmann::json;

namespace {

// The share of pixels in rows [top, bottom) that differ between the pictures.
double differingShare(const fftest::Picture& a, const fftest::Picture& b, int top, int bottom) {
    int differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(a.bytes(x, y), b.bytes(x, y), 3) != 0) ++differing;
    return static_cast<double>(differing) / (a.width * (bottom - top));
}

class InspectorRun : public ::testing::Test {
protected:
    std::vector<std::string> args(std::vector<std::string> extra) const {
        extra.insert(extra.begin(), {"--control", "--seed", "3"});
        return fftest::gameArgs(dir / "save.db", extra);
    }
    static void pressF1(fftest::Process& p) {
        ask(p, {{"cmd", "key"}, {"key", "F1"}, {"action", "down"}});
        ask(p, {{"cmd", "step"}, {"frames", 1}});
        ask(p, {{"cmd", "key"}, {"key", "F1"}, {"action", "up"}});
        ask(p, {{"cmd", "step"}, {"frames", 1}});
    }
    fftest::TempDir dir;
};

TEST_F(InspectorRun, OnlyADevelopmentRunThatDrawsFramesHasOne) {
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{"--offscreen"}, std::vector<std::string>{"--dev"}}) {
        fftest::Process p(args(flags), fftest::kRendersOffscreen);
        ask(p, {{"cmd", "step"}, {"frames", 2}});
        pressF1(p);
        const json answer = ask(p, {{"cmd", "inspector"}, {"open", true}});
        EXPECT_EQ(answer["ok"], false) << flags[0];
        EXPECT_NE(answer.value("error", "").find("--dev"), std::string::npos) << answer.dump();
    }
}

TEST_F(InspectorRun, F1AndTheCommandOpenItOverTheFrameAndItsWindowCoversOnlyItsPart) {
    fftest::Process p(args({"--offscreen", "--dev"}), fftest::kRendersOffscreen);
    ask(p, {{"cmd", "step"}, {"frames", 30}});
    EXPECT_EQ(ask(p, {{"cmd", "inspector"}})["open"], false);
    pressF1(p);
    EXPECT_EQ(ask(p, {{"cmd", "inspector"}})["open"], true) << "F1 opened it";
    pressF1(p);
    EXPECT_EQ(ask(p, {{"cmd", "inspector"}})["open"], false) << "F1 again closed it";

    // The same moment drawn twice, closed and then open.
    ask(p, {{"cmd", "screenshot"}, {"path", (dir / "closed.png").string()}});
    const json opened = ask(p, {{"cmd", "inspector"}, {"open", true}, {"select", "Loading Backdrop"}});
    EXPECT_EQ(opened["open"], true) << opened.dump();
    EXPECT_EQ(opened["selected"], "Loading Backdrop");
    ask(p, {{"cmd", "screenshot"}, {"path", (dir / "open.png").string()}});
    const fftest::Picture closed = fftest::readPng(dir / "closed.png");
    const fftest::Picture open = fftest::readPng(dir / "open.png");
    ASSERT_TRUE(closed.pixels && open.pixels);
    ASSERT_EQ(closed.height, 960);
    EXPECT_GT(differingShare(closed, open, 40, 560), 0.9) << "the window covers the top";
    EXPECT_EQ(differingShare(closed, open, 640, 960), 0.0) << "and leaves the rest as it was";
    const glm::ivec3 inside = open.at(270, 300);
    EXPECT_LT(inside.r + inside.g + inside.b, 150) << "its dark background";

    const json unknown = ask(p, {{"cmd", "inspector"}, {"select", "No Such Object"}, {"open", false}});
    EXPECT_EQ(unknown["error"], "no object named \"No Such Object\"");
    const json tab = ask(p, {{"cmd", "inspector"}, {"tab", "Nope"}});
    EXPECT_NE(tab.value("error", "").find("(Objects, Tuning, Events, Save, Log)"), std::string::npos)
        << tab.dump();
    EXPECT_EQ(ask(p, {{"cmd", "inspector"}})["open"], true) << "refused commands changed nothing";
}

}  // namespace
