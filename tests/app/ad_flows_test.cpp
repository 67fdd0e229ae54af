// Every ad flow of the game end to end through `--control`, with the local ad network on (a
// deployment key in the environment) and off: the interstitial before a result popup, the
// victory's rewarded claim, the defeat's rewarded skip, the store's free hat and the glass
// bridge's hint. With ads on the network is told to play every ad to its end; with no fill, or
// with no key, the popups still open, nothing rewarded is paid and the bridge runs on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/app/round_play.h"
#include "tests/support/env_override.h"
#include "tests/support/temp_dir.h"

using fftest::ask;
using fftest::saved;
using fftest::shown;
using nlohmann::json;

namespace {

const std::string kTestKey(86, 'k');

enum class Ads { On, NoFill, Off };

class AdFlows : public ::testing::TestWithParam<Ads> {
protected:
    AdFlows()
        : key_("FIVEFOLD_AD_SDK_KEY", GetParam() == Ads::Off ? std::nullopt : std::optional<std::string>(kTestKey)),
          config_("XDG_CONFIG_HOME", (dir / "config").string()) {}

    // A run standing at the scene, its network told how to behave before the boot's requests.
    void bootAt(const std::string& scene) {
        p = std::make_unique<fftest::Process>(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
        if (GetParam() != Ads::Off) {
            const json set = GetParam() == Ads::On ? json{{"finish", "watch"}} : json{{"fill", false}, {"finish", "watch"}};
            ASSERT_EQ(ask(*p, {{"cmd", "ads"}, {"set", set}})["ok"], true);
        }
        fftest::saveRoundAt(*p, scene);
        ask(*p, {{"cmd", "advance"}, {"seconds", 6.0}});
        ASSERT_EQ(fftest::sceneName(*p), scene);
    }
    bool adsOn() const { return GetParam() == Ads::On; }
    // A fresh save holds no coins key until the first claim.
    int money() {
        const json coins = saved(*p, "PlayerMoney");
        return coins.is_null() ? 0 : coins.get<int>();
    }
    json ads() { return ask(*p, {{"cmd", "ads"}}); }
    double timeScale() { return ask(*p, {{"cmd", "time"}})["timeScale"].get<double>(); }
    void click(const std::string& name) { ASSERT_EQ(ask(*p, {{"cmd", "click"}, {"name", name}})["ok"], true); }
    // The duel won, then the interstitial (2 s when watched) and the popup's show animation.
    void winDuel() {
        fftest::pressStart(*p);
        fftest::flipCards(*p);
        ask(*p, {{"cmd", "advance"}, {"seconds", 3.0}});
        ASSERT_TRUE(shown(*p, "UIPopup - Victory"));
    }

    fftest::TempDir dir;
    fftest::EnvOverride key_;
    fftest::EnvOverride config_;
    std::unique_ptr<fftest::Process> p;
};

TEST_P(AdFlows, TheBannerShowsAtTheEndOfTheBootWhenTheNetworkHasOne) {
    bootAt("WoodenMan");
    const json state = ads();
    if (GetParam() == Ads::Off) {
        EXPECT_EQ(state["network"], "off");
        return;
    }
    EXPECT_EQ(state["network"], "started") << "the network starts well inside the boot's loading time";
    if (GetParam() == Ads::NoFill)
        EXPECT_GE(state["retries"]["rewarded"]["retryAttempt"].get<int>(), 1) << "no fill: the loads are retried";
    else
        EXPECT_EQ(state["retries"]["rewarded"]["retryAttempt"], 0);
    ASSERT_EQ(state["banners"].size(), 1u);
    EXPECT_EQ(state["banners"][0]["position"], "BottomCenter");
    EXPECT_EQ(state["banners"][0]["shown"], adsOn()) << "no fill, no banner";
}

TEST_P(AdFlows, TheVictoryOpensAfterItsInterstitialAndTheRewardedClaimPaysFiveTimesTheClaim) {
    bootAt("SmashFangBao");
    fftest::pressStart(*p);
    fftest::flipCards(*p);
    ask(*p, {{"cmd", "advance"}, {"seconds", 1.0}});
    if (adsOn()) {
        EXPECT_EQ(ads()["showing"]["format"], "interstitial") << "the interstitial comes before the popup";
        EXPECT_FALSE(shown(*p, "UIPopup - Victory"));
    }
    ask(*p, {{"cmd", "advance"}, {"seconds", 2.0}});
    ASSERT_TRUE(shown(*p, "UIPopup - Victory"));
    ask(*p, {{"cmd", "advance"}, {"seconds", 0.5}});
    const int before = money();
    click("UIButton - RV CLAIM");
    ask(*p, {{"cmd", "advance"}, {"seconds", 6.0}});
    EXPECT_EQ(money() - before, adsOn() ? 500 : 0) << "five times the claim of 100";
}

TEST_P(AdFlows, TheDefeatsRewardedSkipMovesTheSavedSceneOnlyWhenTheVideoRuns) {
    bootAt("SmashFangBao");
    fftest::pressStart(*p);
    ask(*p, {{"cmd", "advance"}, {"seconds", 0.3}});
    fftest::tapAt(*p, 540, 300);
    fftest::tapAt(*p, 540, 300);
    ask(*p, {{"cmd", "advance"}, {"seconds", 9.0}});  // the loss, the interstitial and the popup
    ASSERT_TRUE(shown(*p, "UIPopup - Defeat"));
    ask(*p, {{"cmd", "advance"}, {"seconds", 0.5}});
    click("UIButton - RV NEXT");
    ask(*p, {{"cmd", "advance"}, {"seconds", 7.0}});
    EXPECT_EQ(saved(*p, "PlayingSceneName"), adsOn() ? "WoodenMan" : "SmashFangBao");
}

TEST_P(AdFlows, TheStoresFreeHatIsGrantedByAWatchedVideoAndCostsNoCoins) {
    bootAt("WoodenMan");
    click("UIButton - Store_1");
    ask(*p, {{"cmd", "advance"}, {"seconds", 0.5}});
    click("hat_party");
    ask(*p, {{"cmd", "step"}, {"frames", 2}});
    click("UIButton - RV FREE");
    ask(*p, {{"cmd", "advance"}, {"seconds", 6.0}});
    EXPECT_EQ(!saved(*p, "hat_party").is_null(), adsOn());
    EXPECT_EQ(money(), 0);
}

TEST_P(AdFlows, TheBridgesHintStopsTheGameForTheVideoAndTheGameAlwaysResumes) {
    bootAt("GlassBridge");
    fftest::pressStart(*p);
    ask(*p, {{"cmd", "advance"}, {"seconds", 1.0}});
    click("UIButton - Rv Tip");
    if (adsOn()) {
        EXPECT_EQ(timeScale(), 0.0) << "the scene stands still while the video plays";
        EXPECT_EQ(ads()["showing"]["format"], "rewarded");
    }
    ask(*p, {{"cmd", "advance"}, {"seconds", 6.0}});
    EXPECT_EQ(timeScale(), 1.0) << "reward or not, the game runs on";
}

// Closed before its end, the hint's video pays nothing, and its not-ready callback resumes the game.
TEST(AdFlowsClosedEarly, TheBridgeResumesWithoutItsHintWhenTheVideoIsClosedEarly) {
    fftest::TempDir dir;
    fftest::EnvOverride key("FIVEFOLD_AD_SDK_KEY", kTestKey);
    fftest::EnvOverride config("XDG_CONFIG_HOME", (dir / "config").string());
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    fftest::saveRoundAt(p, "GlassBridge");
    ask(p, {{"cmd", "advance"}, {"seconds", 6.0}});
    fftest::pressStart(p);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Rv Tip"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["timeScale"], 0.0);
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "Ad - Close"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["timeScale"], 1.0);
    const json log = fftest::runLog(p);
    EXPECT_EQ(log.dump().find(kTestKey), std::string::npos) << "the key is never in the log";
}

INSTANTIATE_TEST_SUITE_P(Ads, AdFlows, ::testing::Values(Ads::On, Ads::NoFill, Ads::Off), [](const auto& info) {
    return std::string(info.param == Ads::On ? "On" : info.param == Ads::NoFill ? "NoFill" : "Off");
});

}  // namespace
