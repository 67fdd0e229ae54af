// The autoplay agent on a real glass bridge: from the hint alone it crosses with one press per
// row and one more, each on a free point of the side that holds, never mid-jump; with the hint
// unseen it waits, and a pane that shattered in front shows it the other side.
#include "tests/game/games/glassbridge/bridge_world.h"

#include "engine/app/stop_request.h"
#include "engine/ui/rect.h"
#include "game/autoplay/autoplay_agent.h"

namespace {

using namespace fivefold::GlassBridge;

class AutoplayBridgeTest : public fftest::BridgeWorld {
protected:
    struct Press {
        glm::vec2 at;
        bool midJump;    // the runner was still moving when it came
        bool onControl;  // a control lay under it
    };

    // A bridge of `rows` rows and no computer runners, the agent installed at its start screen;
    // the hint button sits on the left half's first free point, so the agent has to go around it.
    void startWithAgent(int rows) {
        Bridge b;
        b.table["glassNum"] = rows;
        b.table["aiNum"] = 0;
        begin(b);
        ff::UiRect& hint = *ui().uIButtonDic.at("UIButton - Rv Tip")->gameObject().getComponent<ff::UiRect>();
        hint.sizeDelta = {200.0f, 200.0f};
        hint.setAnchoredPosition(screen() * glm::vec2(0.3f, 0.5f) - screen() * 0.5f);
        world->provide<ff::StopRequest>(stop);
        fivefold::AutoplayAgent::install(*world);
        ui().ShowUIView("View - Main Menu");
        ASSERT_TRUE(runUntil([&] { return world->timeScale() == 1.0f; }, 3.0)) << "the agent never started";
    }

    // Runs frames until done() holds, for at most maxSeconds, keeping each press the agent made;
    // afterFrame runs after every frame.
    bool play(const std::function<bool()>& done, double maxSeconds, const std::function<void()>& afterFrame = [] {}) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
            const bool moving = player().isMoving;
            world->step();
            const ff::Input& in = world->input();
            if (in.pointerDown())
                presses.push_back(
                    {in.pointerPosition(), moving, ff::UiSystem::of(*world).controlAt(in.pointerPosition()) != nullptr});
            afterFrame();
            if (done()) return true;
        }
        return false;
    }

    glm::vec2 screen() const { return ff::UiSystem::of(*world).screenSize(); }
    bool onLeft(const Press& p) const { return p.at.x < screen().x / 2.0f; }
    // Each pane's glass back in its plain look: what a player sees who looked away during the hint.
    void hideHint() {
        for (const auto& pane : *map().allPathQueueTemp)
            pane->findChild("Boli")->getComponent<ff::MeshRenderer>()->setMaterial(map().boliMat);
    }

    std::shared_ptr<ff::StopRequest> stop = std::make_shared<ff::StopRequest>();
    std::vector<Press> presses;
};

TEST_F(AutoplayBridgeTest, TheHintAloneTakesItAcrossWithOnePressPerRowAndOneMore) {
    startWithAgent(5);
    ASSERT_TRUE(play([&] { return player().isGameOver; }, 30.0)) << "it never reached the end";
    EXPECT_EQ(logged("你赢了！！！").size(), 1u);
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetPlayingSceneName(), "SmashFangBao");
    ASSERT_EQ(presses.size(), 6u);
    const float middle = static_cast<float>(static_cast<int>(screen().x) / 2);
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Press& p = presses[i];
        EXPECT_NE(p.at.x, middle) << "press " << i << " is on neither side";
        EXPECT_FALSE(p.midJump) << "press " << i << " came before the runner had landed";
        EXPECT_FALSE(p.onControl) << "press " << i << " went to the UI";
        if (i < 5) {
            EXPECT_EQ(onLeft(p), leftHolds(static_cast<int>(i))) << "row " << i;
        }
    }
    EXPECT_EQ(logged("autoplay: crossing the bridge").size(), 1u);
    EXPECT_EQ(logged("autoplay: past the last row").size(), 1u);
}

TEST_F(AutoplayBridgeTest, WithTheHintUnseenItWaitsUntilAShatteredPaneShowsTheRow) {
    startWithAgent(3);
    const auto hidden = [&] { hideHint(); };
    hidden();  // the start frame lit the first row
    EXPECT_FALSE(play([] { return false; }, 4.0, hidden));
    EXPECT_TRUE(presses.empty()) << "it pressed without having seen the row";
    EXPECT_EQ(logged("autoplay: row 1 of 3 was not seen lit; waiting").size(), 1u);

    // A runner in front fell through row 1's breaking pane.
    Smash(*world, (leftHolds(0) ? *map().rightPathQueueTemp : *map().leftPathQueueTemp)[0].get());
    ASSERT_TRUE(play([&] { return player().targetGo && !player().isMoving; }, 3.0, hidden));
    EXPECT_EQ(player().targetGo, map().liftBoli[0]);
    EXPECT_FALSE(play([] { return false; }, 3.0, hidden));
    ASSERT_EQ(presses.size(), 1u) << "row 2 is still unknown";
    EXPECT_EQ(onLeft(presses[0]), leftHolds(0));
    EXPECT_FALSE(player().isGameOver);
    EXPECT_EQ(logged("autoplay: row 2 of 3 was not seen lit; waiting").size(), 1u);
}

}  // namespace
