// The ad facade with empty and filled slots: interstitials always complete, banner requests
// before the SDK has started only warn, rewarded videos fall back to their not-ready callback,
// and readiness is false until a slot answers.
#include "game/monetize/ad_manager.h"

#include "engine/scene/world.h"
#include "tests/game/monetize/monetize_test_support.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using fivefold::AdCallback;
using fivefold::AdManager;

class AdFacade : public fftest::MonetizeTest {
protected:
    // Warning lines "Sdk Init fail!" logged since the fixture was made.
    static int initFailWarnings() {
        return static_cast<int>(fftest::logged("Sdk Init fail!", ff::log::Level::Warning).size());
    }

    // Fills every slot with a recorder, the way the adapter does once its SDK has started.
    void fillAllSlots(bool ready) {
        adSlots().ShowBannerAction = [this] { calls.push_back("show banner"); };
        adSlots().HideBannerAction = [this] { calls.push_back("hide banner"); };
        adSlots().ShowMediumBannerAction = [this] { calls.push_back("show medium banner"); };
        adSlots().HideMediumBannerAction = [this] { calls.push_back("hide medium banner"); };
        adSlots().ShowInterstitialAction = [this](AdCallback done) {
            calls.push_back("interstitial");
            pending = std::move(done);
        };
        adSlots().ShowExtraInterstitialAction = [this](AdCallback done) {
            calls.push_back("extra interstitial");
            pending = std::move(done);
        };
        adSlots().IsInterstitialFunc = [ready] { return ready; };
        adSlots().IsExtraInterstitialFunc = [ready] { return ready; };
        adSlots().IsRvFunc = [ready] { return ready; };
        fillRvSlot();
    }
    void fillRvSlot() {
        adSlots().ShowRvAction = [this](AdCallback reward, AdCallback notReady) {
            calls.push_back("rv");
            rvReward = std::move(reward);
            rvNotReady = std::move(notReady);
        };
    }

    std::vector<std::string> calls;  // what reached the slots, in order
    AdCallback pending;              // the completion callback a filled interstitial slot kept
    AdCallback rvReward, rvNotReady;
};

TEST_F(AdFacade, EmptyInterstitialSlotsRunTheCompletionAtOnceWithoutAWarning) {
    for (auto show : {&AdManager::ShowInterstitial, &AdManager::ShowExtraInterstitial}) {
        int completed = 0;
        show(*world, [&] { ++completed; });
        EXPECT_EQ(completed, 1) << "the completion runs before the request returns";
        show(*world, nullptr);  // no callback: nothing to run, nothing fails
    }
    EXPECT_EQ(initFailWarnings(), 0);
}

TEST_F(AdFacade, BannerRequestsBeforeTheSdkStartedWarnOncePerCallAndShowNothing) {
    const std::vector<std::pair<const char*, void (*)(const ff::World&)>> requests = {
        {"ShowBanner", &AdManager::ShowBanner},
        {"HideBanner", &AdManager::HideBanner},
        {"ShowMediumBanner", &AdManager::ShowMediumBanner},
        {"HideMediumBanner", &AdManager::HideMediumBanner},
    };
    // Filled slots with the flag still false: the flag gates the banners, not the slots.
    fillAllSlots(true);
    int expected = 0;
    for (const auto& [name, request] : requests) {
        request(*world);
        EXPECT_EQ(initFailWarnings(), ++expected) << name;
    }
    AdManager::ShowBanner(*world);
    AdManager::ShowBanner(*world);
    EXPECT_EQ(initFailWarnings(), expected + 2) << "every call warns again; nothing is queued";
    EXPECT_TRUE(calls.empty()) << "a banner request before the SDK started is lost";
}

TEST_F(AdFacade, BannerRequestsAfterStartUpReachTheirSlotOrDoNothingWhenItIsEmpty) {
    adSlots().IsInitialized = true;
    AdManager::ShowBanner(*world);  // banners switched off: the slot stays empty
    AdManager::HideMediumBanner(*world);
    EXPECT_TRUE(calls.empty());
    fillAllSlots(true);
    AdManager::ShowBanner(*world);
    AdManager::HideBanner(*world);
    AdManager::ShowMediumBanner(*world);
    AdManager::HideMediumBanner(*world);
    EXPECT_EQ(calls, (std::vector<std::string>{"show banner", "hide banner", "show medium banner",
                                               "hide medium banner"}));
    EXPECT_EQ(initFailWarnings(), 0);
}

TEST_F(AdFacade, RewardedVideoWithoutTheSdkWarnsAndFallsBackToTheNotReadyCallback) {
    // The facade's operation and the game's direct call of the slot behave alike here.
    for (auto request : {&AdManager::ShowRv, &AdManager::RequestRv}) {
        const int before = initFailWarnings();
        int rewarded = 0, notReady = 0;
        request(*world, [&] { ++rewarded; }, [&] { ++notReady; });
        EXPECT_EQ(notReady, 1) << "the caller that paused the game is resumed at once";
        EXPECT_EQ(rewarded, 0);
        EXPECT_EQ(initFailWarnings(), before + 1);

        request(*world, [&] { ++rewarded; }, nullptr);  // no not-ready callback: nothing happens
        EXPECT_EQ(rewarded, 0);
        EXPECT_EQ(initFailWarnings(), before + 2);
    }
}

TEST_F(AdFacade, RewardedVideoSwitchedOffAfterStartUpRunsNotReadyWithoutAWarning) {
    adSlots().IsInitialized = true;
    for (auto request : {&AdManager::ShowRv, &AdManager::RequestRv}) {
        int rewarded = 0, notReady = 0;
        request(*world, [&] { ++rewarded; }, [&] { ++notReady; });
        EXPECT_EQ(notReady, 1);
        EXPECT_EQ(rewarded, 0);
    }
    EXPECT_EQ(initFailWarnings(), 0);
}

TEST_F(AdFacade, AFilledRewardedSlotGetsBothCallbacksInOrderOnlyOnceTheFlagIsSet) {
    fillRvSlot();
    int rewarded = 0, notReady = 0;
    // Slot filled, flag not yet set: ShowRv does not reach the SDK.
    AdManager::ShowRv(*world, [&] { ++rewarded; }, [&] { ++notReady; });
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(notReady, 1);
    EXPECT_EQ(initFailWarnings(), 1);
    // The game's direct call runs a filled slot as it is (the adapter fills the slots and sets
    // the flag in one step, so the two differ only here).
    AdManager::RequestRv(*world, [&] { ++rewarded; }, [&] { ++notReady; });
    EXPECT_EQ(calls, std::vector<std::string>{"rv"});
    EXPECT_EQ(initFailWarnings(), 1);

    adSlots().IsInitialized = true;
    for (auto request : {&AdManager::ShowRv, &AdManager::RequestRv}) {
        calls.clear();
        rewarded = notReady = 0;
        request(*world, [&] { ++rewarded; }, [&] { ++notReady; });
        ASSERT_EQ(calls, std::vector<std::string>{"rv"});
        EXPECT_EQ(rewarded + notReady, 0) << "the SDK decides when either runs";
        ASSERT_TRUE(rvReward && rvNotReady);
        rvReward();
        EXPECT_EQ(rewarded, 1) << "the first callback handed on is the reward";
        rvNotReady();
        EXPECT_EQ(notReady, 1);
    }
    EXPECT_EQ(initFailWarnings(), 1);
}

TEST_F(AdFacade, AFilledInterstitialSlotTakesTheCompletionWhateverTheFlag) {
    fillAllSlots(true);
    ASSERT_FALSE(adSlots().IsInitialized);
    int completed = 0;
    AdManager::ShowInterstitial(*world, [&] { ++completed; });
    EXPECT_EQ(calls, std::vector<std::string>{"interstitial"});
    EXPECT_EQ(completed, 0) << "the shown ad runs the completion when it closes";
    ASSERT_TRUE(pending);
    pending();
    EXPECT_EQ(completed, 1);

    AdManager::ShowExtraInterstitial(*world, [&] { ++completed; });
    EXPECT_EQ(calls.back(), "extra interstitial");
    EXPECT_EQ(initFailWarnings(), 0);
}

TEST_F(AdFacade, InterstitialsSwitchedOffCompleteAtOnceWhileRewardedVideosReachTheSdk) {
    adSlots().IsInitialized = true;
    fillRvSlot();
    int completed = 0;
    AdManager::ShowInterstitial(*world, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    AdManager::RequestRv(*world, [] {}, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"rv"});
}

TEST_F(AdFacade, ReadinessIsFalseWithEmptySlotsAndTheSlotsAnswerOnceFilled) {
    for (bool initialized : {false, true}) {
        adSlots().IsInitialized = initialized;
        EXPECT_FALSE(AdManager::IsInterstitialReady(*world));
        EXPECT_FALSE(AdManager::IsExtraInterstitialReady(*world));
        EXPECT_FALSE(AdManager::IsRvReady(*world));
    }
    for (bool ready : {true, false}) {
        fillAllSlots(ready);
        EXPECT_EQ(AdManager::IsInterstitialReady(*world), ready);
        EXPECT_EQ(AdManager::IsExtraInterstitialReady(*world), ready);
        EXPECT_EQ(AdManager::IsRvReady(*world), ready);
    }
    EXPECT_TRUE(calls.empty()) << "readiness queries have no side effects";
}

// Each world has slots of its own: filling one world's leaves another's empty and its flag down.
TEST_F(AdFacade, AnotherWorldStartsWithEmptySlotsAndTheFlagDown) {
    fillAllSlots(true);
    adSlots().IsInitialized = true;
    ff::World other;
    fivefold::installMonetize(other);
    const fivefold::AdSlots& fresh = AdManager::Slots(other);
    EXPECT_FALSE(fresh.IsInitialized);
    EXPECT_FALSE(fresh.ShowBannerAction || fresh.HideBannerAction || fresh.ShowMediumBannerAction ||
                 fresh.HideMediumBannerAction || fresh.ShowInterstitialAction ||
                 fresh.ShowExtraInterstitialAction || fresh.IsInterstitialFunc ||
                 fresh.IsExtraInterstitialFunc || fresh.IsRvFunc || fresh.ShowRvAction);
    int completed = 0;
    AdManager::ShowInterstitial(other, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(calls.empty()) << "the first world's slots saw nothing";
}

}  // namespace
