// The ad network's test ads, drawn over the game: banners at their anchors, and the full-screen
// interstitial and rewarded video with their close button, which a person (or `--control`'s
// click) uses like any other button.
//
// It keeps a surviving canvas of its own that sorts above every other, so the ads cover the
// game's UI and the overlay cameras' views in every scene. The canvas is made the first time
// there is an ad to draw, so a world that never shows one carries none. Every frame, after the
// network's callbacks have run and before the frame is drawn, it mirrors the network's state.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/handle.h"
#include "sdk/ads/ad_network.h"

#include <map>
#include <string>

namespace ff {
class World;
class GameObject;
class UiImage;
class UiLabel;
}  // namespace ff

namespace fivefold {

class AdNetworkService;

// The names of the screen's objects that tests, the agent and `--control` look for.
inline constexpr const char* kAdCanvasName = "Canvas - Ads";
inline constexpr const char* kAdScreenName = "Ad - Screen";   // the full-screen page
inline constexpr const char* kAdCloseName = "Ad - Close";     // its close button
inline constexpr const char* kAdStatusName = "Ad - Status";   // "Reward in 5", "Reward earned"
inline constexpr const char* kRewardEarnedText = "Reward earned";
inline constexpr int kAdCanvasSortingOrder = 1000;

// The status line of a full-screen ad: the rewarded video's countdown and its end, or the wait
// for an interstitial's close button; empty when there is nothing to say.
std::string adStatusText(const sdk::ads::Showing& showing, double now, const sdk::ads::Behaviour& behaviour);
// The object name of a banner's strip.
std::string adBannerName(const std::string& adUnitId);

class AdScreen {
public:
    AdScreen(ff::World& world, AdNetworkService& network);
    ~AdScreen();
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

private:
    // The full-screen page's parts that change with the ad on screen.
    struct Page {
        ff::Ref<ff::GameObject> root;
        ff::Ref<ff::UiImage> hero;
        ff::Ref<ff::UiLabel> kind;
        ff::Ref<ff::UiLabel> unit;
        ff::Ref<ff::GameObject> status;
        ff::Ref<ff::UiLabel> statusText;
        ff::Ref<ff::GameObject> close;
    };

    void mirror();
    void mirrorBanner(const sdk::ads::BannerView& view);
    void mirrorShowing(const sdk::ads::Showing* showing);
    ff::GameObject& canvas();
    ff::GameObject& makeBanner(const sdk::ads::BannerView& view);
    Page makePage();

    ff::World& world_;
    AdNetworkService& network_;
    ff::Subscription mirror_ = 0;
    ff::Ref<ff::GameObject> canvas_;
    std::map<std::string, ff::Ref<ff::GameObject>> banners_;  // by ad unit id
    Page page_;
};

}  // namespace fivefold
