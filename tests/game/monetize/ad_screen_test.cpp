// The ad network's screen through the real engine, headless on the virtual clock: the full-screen
// ads' pages and their close button (tapped through the real pointer path), the banners at their
// anchors, and the backdrop that keeps taps from the game below.
#include "game/monetize/ad_screen.h"

#include "tests/support/shell_world.h"
#include "tests/support/test_ads.h"

namespace {

using sdk::ads::Format;
using sdk::ads::Position;

// Checks what the ad screen puts into the world while the network shows ads, and how taps reach
// it. The constructor opens a world with a master canvas, registers callbacks that append to
// `reported`, and then starts the network. A test shows an ad, moves the virtual clock, looks
// objects up by name and taps at their screen rects. The record in `reported` then tells how the
// ad ended and in which order its callbacks ran.
class AdScreenTest : public fftest::ShellWorld {
protected:
    AdScreenTest() {
        open(fftest::WorldParts().masterCanvas());
        sdk::ads::AdNetwork& n = network();
        // The callbacks are given by position: three empty slots stand before "hidden" for an
        // interstitial, five for a rewarded video, whose reward slot comes after it.
        n.setInterstitialCallbacks(
            {{}, {}, {}, [this](const std::string& id) { reported.push_back("hidden " + id); }});
        n.setRewardedCallbacks({{}, {}, {}, {}, {},
                                [this](const std::string& id) { reported.push_back("hidden " + id); },
                                [this](const std::string& id, const sdk::ads::Reward&) {
                                    reported.push_back("reward " + id);
                                }});
        fftest::startAdNetwork(*world);
    }

    sdk::ads::AdNetwork& network() const { return fftest::adNetwork(*world); }
    void showInterstitial() { fftest::showFullScreenAd(*world, Format::Interstitial, "inter"); }
    void showRewarded() { fftest::showFullScreenAd(*world, Format::Rewarded, "rv"); }

    // The first active object of that name, its screen rect and its label's text.
    ff::GameObject* found(const std::string& name) const { return world->find(name); }
    // Throws when the object is absent, because an ASSERT macro cannot leave a function that
    // returns a value; GoogleTest reports the exception as a failure of the test.
    ff::UiBox rectOf(const std::string& name) const {
        ff::GameObject* o = found(name);
        if (!o) throw std::runtime_error(name + " is not up");
        return o->getComponent<ff::UiRect>()->screenRect();
    }
    // An absent status reads as "<no status>", so a comparison fails with a readable text instead
    // of following a null pointer.
    std::string status() const {
        ff::GameObject* o = found(fivefold::kAdStatusName);
        return o ? o->getComponentInChildren<ff::UiLabel>()->text : "<no status>";
    }
    // Needs the close button to be up: rectOf() throws without it, so a test on an interstitial
    // has to let the wait pass first.
    void tapClose() { tap(rectOf(fivefold::kAdCloseName).center()); }

    std::vector<std::string> reported;
};

TEST_F(AdScreenTest, NothingIsDrawnWhileTheNetworkShowsNothing) {
    steps(5);
    EXPECT_EQ(found(fivefold::kAdCanvasName), nullptr) << "a world that shows no ad carries no ad canvas";
}

TEST_F(AdScreenTest, AnInterstitialCoversTheScreenAndItsCloseComesAfterItsWait) {
    showInterstitial();
    ASSERT_NE(found(fivefold::kAdScreenName), nullptr);
    const ff::UiBox screen = rectOf(fivefold::kAdScreenName);
    EXPECT_EQ(screen.min, glm::vec2(0.0f));
    EXPECT_EQ(screen.size, glm::vec2(1080.0f, 1920.0f));
    EXPECT_EQ(found(fivefold::kAdCloseName), nullptr);
    EXPECT_EQ(status(), "Close in 2");
    EXPECT_EQ(world->find("Ad - Kind")->getComponent<ff::UiLabel>()->text, "Interstitial");

    // The countdown rounds up: with 1.9 of the 2 seconds gone, the 0.1 or so that is left still
    // reads as 1.
    advance(1.9);
    EXPECT_EQ(found(fivefold::kAdCloseName), nullptr) << "no close before 2 s";
    EXPECT_EQ(status(), "Close in 1");
    // The button is due at 2 seconds; 1.9 + 0.2 leaves a few frames beyond that, so the test does
    // not depend on the exact frame.
    ASSERT_TRUE(runUntil([&] { return found(fivefold::kAdCloseName) != nullptr; }, 0.2));
    EXPECT_EQ(found(fivefold::kAdStatusName), nullptr) << "the wait is over: nothing to say";
    EXPECT_EQ(world->findAll(fivefold::kAdCloseName).size(), 1u) << "click by name finds the one close";

    tapClose();
    EXPECT_FALSE(network().showing());
    // The network has stopped showing within the tap itself; the callback and the removal of the
    // screen are given one frame to follow.
    steps(1);
    EXPECT_EQ(reported, (std::vector<std::string>{"hidden inter"}));
    EXPECT_EQ(found(fivefold::kAdScreenName), nullptr);
}

TEST_F(AdScreenTest, AFullScreenAdKeepsTapsFromTheGameBelow) {
    ff::Button& game = button("Game Button", {540.0f, 960.0f});
    int clicks = 0;
    game.onClick.addListener([&] { ++clicks; });
    // The tap before the ad proves that the button can be clicked at this point. Without it, a
    // count that stays the same under the ad would prove nothing.
    tap({540.0f, 960.0f});
    ASSERT_EQ(clicks, 1);

    showInterstitial();
    tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 1) << "the ad's backdrop takes the tap";
    // 2.1 seconds pass the interstitial's 2-second wait, so there is a close button to tap.
    advance(2.1);
    tapClose();
    steps(1);
    tap({540.0f, 960.0f});
    EXPECT_EQ(clicks, 2) << "the game takes taps again once the ad is gone";
}

TEST_F(AdScreenTest, ARewardedVideoCountsDownAndClosedEarlyPaysNothing) {
    showRewarded();
    EXPECT_EQ(world->find("Ad - Kind")->getComponent<ff::UiLabel>()->text, "Rewarded video");
    EXPECT_EQ(status(), "Reward in 5");
    ASSERT_NE(found(fivefold::kAdCloseName), nullptr) << "its close is there from the start";
    advance(1.0);
    EXPECT_EQ(status(), "Reward in 4");
    tapClose();
    // 1 + 6 = 7 seconds is well past the 5 the reward needs, so a countdown still running after
    // the early close would show up in the record as a reward.
    advance(6.0);
    EXPECT_EQ(reported, (std::vector<std::string>{"hidden rv"}));
    EXPECT_EQ(found(fivefold::kAdScreenName), nullptr);
}

TEST_F(AdScreenTest, ARewardedVideoWatchedToItsEndSaysSoAndWaitsForItsClose) {
    showRewarded();
    advance(5.1);
    EXPECT_EQ(status(), fivefold::kRewardEarnedText);
    EXPECT_EQ(reported, (std::vector<std::string>{"reward rv"}));
    ASSERT_NE(found(fivefold::kAdCloseName), nullptr);
    tapClose();
    steps(1);
    // The reward is reported when the video reaches its end and not when it is closed, so it
    // stands before "hidden".
    EXPECT_EQ(reported, (std::vector<std::string>{"reward rv", "hidden rv"}));
}

TEST_F(AdScreenTest, BannersSitAtTheirAnchorsInTheirColour) {
    network().createBanner("banner", Position::BottomCenter);
    network().setBannerBackgroundColor("banner", {1.0f, 1.0f, 1.0f, 1.0f});
    network().createMediumBanner("medium", Position::TopRight);
    network().showBanner("banner");
    network().showMediumBanner("medium");
    steps(1);

    const ff::UiBox banner = rectOf(fivefold::adBannerName("banner"));
    // The screen is 1080 by 1920 with y growing upwards: bottom centre means a middle at 1080 / 2
    // = 540 and a lower edge at 0, and top right, below, means a far corner at (1080, 1920).
    EXPECT_FLOAT_EQ(banner.center().x, 540.0f);
    EXPECT_FLOAT_EQ(banner.min.y, 0.0f);
    EXPECT_GT(banner.size.x, 4.0f * banner.size.y) << "a strip";
    ff::GameObject& strip = *found(fivefold::adBannerName("banner"));
    EXPECT_EQ(strip.getComponent<ff::UiImage>()->color, glm::vec4(1.0f));
    // The bytes C2 B7 are a middle dot in UTF-8. The space after them also ends the hex escape,
    // which would otherwise take in the "b" of "banner" as another digit.
    EXPECT_EQ(strip.getComponentInChildren<ff::UiLabel>()->text, "TEST AD \xC2\xB7 banner");
    EXPECT_FALSE(strip.getComponent<ff::UiImage>()->raycastTarget) << "a banner takes no taps from the game";

    const ff::UiBox medium = rectOf(fivefold::adBannerName("medium"));
    EXPECT_FLOAT_EQ(medium.max().x, 1080.0f);
    EXPECT_FLOAT_EQ(medium.max().y, 1920.0f);
    EXPECT_GT(medium.size.y, 3.0f * banner.size.y) << "the medium banner is a larger rectangle";

    network().hideBanner("banner");
    steps(1);
    EXPECT_EQ(found(fivefold::adBannerName("banner")), nullptr);
    EXPECT_NE(found(fivefold::adBannerName("medium")), nullptr);
}

TEST_F(AdScreenTest, TheAdCanvasSurvivesSceneChangesAndSortsAboveTheGamesCanvas) {
    showInterstitial();
    ff::UiGraphic* hit = ff::UiSystem::of(*world).raycast({540.0f, 960.0f});
    // Stops here on a miss, since the next line follows the pointer.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), fivefold::kAdScreenName)
        << "the ad canvas sorts above the master canvas made before it";
    EXPECT_TRUE(found(fivefold::kAdCanvasName)->survivesSceneLoad());
}

}  // namespace
