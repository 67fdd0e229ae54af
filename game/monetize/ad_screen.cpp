// The test ads over the game: the screen's objects, built once in code from the engine's UI
// components with the game's sprites, and mirrored from the network every frame.
#include "game/monetize/ad_screen.h"

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "game/monetize/ad_network_service.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <set>

namespace fivefold {
namespace {

using glm::vec2;
using glm::vec4;
using sdk::ads::Format;
using sdk::ads::Position;

const vec4 kInk{0.15f, 0.12f, 0.3f, 1.0f};  // the game's dark text
const vec4 kMutedInk{0.45f, 0.42f, 0.55f, 1.0f};
const vec4 kShade{0.1f, 0.07f, 0.24f, 0.62f};  // the game's translucent panels
const vec4 kBackdrop{0.06f, 0.04f, 0.14f, 0.94f};
const vec4 kAdPurple{0.45f, 0.27f, 0.86f, 1.0f};
const vec4 kAdOrange{0.98f, 0.56f, 0.16f, 1.0f};

// Banner sizes in reference units: a 320 x 50 strip and a 300 x 250 rectangle, scaled to a
// portrait phone's width as the network's real banners are.
constexpr vec2 kBannerSize{960.0f, 150.0f};
constexpr vec2 kMediumBannerSize{900.0f, 750.0f};

// Where an anchor puts a banner: the same point of the screen and of the banner.
vec2 anchorOf(Position position) {
    switch (position) {
        case Position::TopLeft: return {0.0f, 1.0f};
        case Position::TopCenter: return {0.5f, 1.0f};
        case Position::TopRight: return {1.0f, 1.0f};
        case Position::Centered: return {0.5f, 0.5f};
        case Position::CenterLeft: return {0.0f, 0.5f};
        case Position::CenterRight: return {1.0f, 0.5f};
        case Position::BottomLeft: return {0.0f, 0.0f};
        case Position::BottomCenter: return {0.5f, 0.0f};
        case Position::BottomRight: return {1.0f, 0.0f};
    }
    return {0.0f, 1.0f};
}

ff::UiRect& placeIn(ff::GameObject& object, vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 position,
                    vec2 sizeDelta) {
    ff::UiRect& rect = object.getComponent<ff::UiRect>() ? *object.getComponent<ff::UiRect>()
                                                         : object.addComponent<ff::UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.sizeDelta = sizeDelta;
    rect.setAnchoredPosition(position);
    return rect;
}

// A rect at a point of its parent (anchor and pivot alike), sized outright.
ff::GameObject& at(ff::World& world, ff::GameObject& parent, const std::string& name, vec2 anchor, vec2 position,
                   vec2 size) {
    ff::GameObject& object = world.createObject(name, &parent);
    placeIn(object, anchor, anchor, anchor, position, size);
    return object;
}

// The game's cards, rounded panels and buttons are nine-sliced (sprites.h); its icons are not.
ff::UiImage& image(ff::GameObject& object, const std::string& sprite, vec4 color, bool takesPointer) {
    ff::UiImage& picture = object.addComponent<ff::UiImage>();
    picture.sprite = sprite;
    picture.sliced = sprite == "panel" || sprite == "rounded" || sprite.rfind("button_", 0) == 0;
    picture.color = color;
    picture.raycastTarget = takesPointer;
    return picture;
}

ff::UiLabel& label(ff::GameObject& object, const std::string& text, float size, vec4 color, bool bold) {
    ff::UiLabel& line = object.addComponent<ff::UiLabel>();
    line.text = text;
    line.fontSize = size;
    line.color = color;
    line.bold = bold;
    return line;
}

}  // namespace

std::string adStatusText(const sdk::ads::Showing& showing, double now, const sdk::ads::Behaviour& behaviour) {
    if (showing.format == Format::Rewarded) {
        if (showing.rewarded) return kRewardEarnedText;
        return "Reward in " + std::to_string(static_cast<int>(std::ceil(showing.secondsLeft(now, behaviour))));
    }
    if (showing.canClose(now, behaviour)) return "";
    const double left = behaviour.closeAfterSeconds - (now - showing.since);
    return "Close in " + std::to_string(static_cast<int>(std::ceil(left)));
}

std::string adBannerName(const std::string& adUnitId) { return "Ad - Banner " + adUnitId; }

AdScreen::AdScreen(ff::World& world, AdNetworkService& network) : world_(world), network_(network) {
    // After the network's callbacks (the routines' phase) and before the frame is drawn.
    mirror_ = world_.phases().beforeLateStep.subscribe([this] { mirror(); });
}

AdScreen::~AdScreen() { world_.phases().beforeLateStep.unsubscribe(mirror_); }

void AdScreen::mirror() {
    const sdk::ads::AdNetwork& network = network_.network();
    std::set<std::string> present;
    for (const sdk::ads::BannerView& view : network.banners()) {
        present.insert(view.adUnitId);
        mirrorBanner(view);
    }
    for (auto& [id, banner] : banners_)
        if (!present.count(id) && banner) banner->setActive(false);
    mirrorShowing(network.showing() ? &*network.showing() : nullptr);
}

ff::GameObject& AdScreen::canvas() {
    if (canvas_) return *canvas_;
    ff::GameObject& root = world_.createObject(kAdCanvasName);
    root.markSurviveSceneLoad();
    root.addComponent<ff::Canvas>().sortingOrder = kAdCanvasSortingOrder;
    canvas_ = root;
    return root;
}

void AdScreen::mirrorBanner(const sdk::ads::BannerView& view) {
    auto it = banners_.find(view.adUnitId);
    if (it == banners_.end() || !it->second) {
        if (!view.shown) return;
        it = banners_.insert_or_assign(view.adUnitId, ff::Ref<ff::GameObject>(makeBanner(view))).first;
    }
    ff::GameObject& banner = *it->second;
    banner.setActive(view.shown);
    if (!view.shown) return;
    const bool medium = view.format == Format::MediumBanner;
    const vec2 anchor = anchorOf(view.position);
    placeIn(banner, anchor, anchor, anchor, {0.0f, 0.0f}, medium ? kMediumBannerSize : kBannerSize);
    const sdk::ads::Color& c = view.background;
    banner.getComponent<ff::UiImage>()->color = vec4(c.r, c.g, c.b, c.a);
    ff::GameObject& creative = *banner.child(0);
    creative.child(0)->setActive(medium);
    ff::GameObject& text = *creative.child(1);
    // The medium banner's words sit under its icon; the strip's fill it.
    placeIn(text, {0.0f, 0.0f}, {1.0f, medium ? 0.45f : 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-40.0f, 0.0f});
    ff::UiLabel& words = *text.getComponent<ff::UiLabel>();
    words.text = medium ? "TEST AD \xC2\xB7 medium banner" : "TEST AD \xC2\xB7 banner";
    words.fontSize = medium ? 72.0f : 52.0f;
}

// A banner is its background colour (clear until the adapter sets one) around the test ad
// itself. It is a picture only: it takes no taps, so it never swallows one meant for the game
// under it.
ff::GameObject& AdScreen::makeBanner(const sdk::ads::BannerView& view) {
    ff::GameObject& banner = world_.createObject(adBannerName(view.adUnitId), &canvas());
    placeIn(banner, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, kBannerSize);
    image(banner, "", vec4(0.0f), false);
    ff::GameObject& creative = world_.createObject("Ad - Banner Creative", &banner);
    placeIn(creative, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-20.0f, -20.0f});
    image(creative, "rounded", kAdPurple, false);
    image(at(world_, creative, "Ad - Banner Icon", {0.5f, 0.5f}, {0.0f, 110.0f}, {256.0f, 256.0f}), "icon_ad",
          vec4(1.0f), false);
    label(world_.createObject("Ad - Banner Label", &creative), "", 52.0f, vec4(1.0f), true);
    // The full-screen page stays on top of banners made after it.
    if (page_.root) page_.root->setParent(&canvas(), false);
    return banner;
}

void AdScreen::mirrorShowing(const sdk::ads::Showing* showing) {
    if (!showing) {
        if (page_.root) page_.root->setActive(false);
        return;
    }
    if (!page_.root) page_ = makePage();
    const sdk::ads::Behaviour& behaviour = network_.network().behaviour();
    const double now = network_.now();
    const bool rewarded = showing->format == Format::Rewarded;
    page_.root->setActive(true);
    page_.hero->color = rewarded ? kAdOrange : kAdPurple;
    page_.kind->text = rewarded ? "Rewarded video" : "Interstitial";
    page_.unit->text = showing->adUnitId;
    const std::string status = adStatusText(*showing, now, behaviour);
    page_.status->setActive(!status.empty());
    page_.statusText->text = status;
    page_.close->setActive(showing->canClose(now, behaviour));
}

// The page: a backdrop that takes every tap, so nothing below it is pressed while the ad is up,
// a card in the game's look, the status pill under it and the close button in the corner.
AdScreen::Page AdScreen::makePage() {
    Page page;
    ff::GameObject& root = world_.createObject(kAdScreenName, &canvas());
    placeIn(root, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    image(root, "", kBackdrop, true);
    page.root = root;

    ff::GameObject& card = at(world_, root, "Ad - Card", {0.5f, 0.5f}, {0.0f, 60.0f}, {920.0f, 1120.0f});
    image(card, "panel", vec4(1.0f), false);
    ff::GameObject& hero = at(world_, card, "Ad - Picture", {0.5f, 1.0f}, {0.0f, -56.0f}, {800.0f, 640.0f});
    page.hero = image(hero, "rounded", kAdPurple, false);
    image(at(world_, hero, "Ad - Icon", {0.5f, 0.5f}, {0.0f, 90.0f}, {256.0f, 256.0f}), "icon_ad", vec4(1.0f), false);
    label(at(world_, hero, "Ad - Title", {0.5f, 0.5f}, {0.0f, -150.0f}, {760.0f, 150.0f}), "TEST AD", 128.0f,
          vec4(1.0f), true);
    page.kind = label(at(world_, card, "Ad - Kind", {0.5f, 1.0f}, {0.0f, -730.0f}, {820.0f, 90.0f}), "", 72.0f,
                      kInk, true);
    page.unit = label(at(world_, card, "Ad - Unit", {0.5f, 1.0f}, {0.0f, -825.0f}, {820.0f, 60.0f}), "", 44.0f,
                      kMutedInk, false);
    label(at(world_, card, "Ad - Note", {0.5f, 0.0f}, {0.0f, 70.0f}, {800.0f, 130.0f}),
          "A test ad from the local ad network. Nothing here leaves this machine.", 40.0f, kMutedInk, false);

    ff::GameObject& status = at(world_, root, kAdStatusName, {0.5f, 0.5f}, {0.0f, -640.0f}, {560.0f, 120.0f});
    image(status, "rounded", kShade, false);
    ff::GameObject& statusText = world_.createObject("Ad - Status Text", &status);
    placeIn(statusText, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    page.status = status;
    page.statusText = label(statusText, "", 56.0f, vec4(1.0f), true);

    ff::GameObject& close = at(world_, root, kAdCloseName, {1.0f, 1.0f}, {-60.0f, -60.0f}, {150.0f, 150.0f});
    image(close, "button_red", vec4(1.0f), true);
    close.addComponent<ff::Button>().onClick.addListener([this] { network_.network().close(network_.now()); });
    image(at(world_, close, "Ad - Close Icon", {0.5f, 0.5f}, {0.0f, 4.0f}, {110.0f, 110.0f}), "icon_close",
          vec4(1.0f), false);
    page.close = close;
    return page;
}

}  // namespace fivefold
