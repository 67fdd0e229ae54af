// The ad network stand-in: start-up, banners, loads, shows and their callbacks, due on the
// caller's clock.
#include "sdk/ads/ad_network.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace sdk::ads {
namespace {

constexpr std::array<std::pair<Position, const char*>, 9> kPositions{{
    {Position::TopLeft, "TopLeft"},
    {Position::TopCenter, "TopCenter"},
    {Position::TopRight, "TopRight"},
    {Position::Centered, "Centered"},
    {Position::CenterLeft, "CenterLeft"},
    {Position::CenterRight, "CenterRight"},
    {Position::BottomLeft, "BottomLeft"},
    {Position::BottomCenter, "BottomCenter"},
    {Position::BottomRight, "BottomRight"},
}};

constexpr std::array<std::pair<Behaviour::Finish, const char*>, 3> kFinishes{{
    {Behaviour::Finish::Person, "person"},
    {Behaviour::Finish::Watch, "watch"},
    {Behaviour::Finish::Close, "close"},
}};

constexpr std::size_t kKeyLength = 86;

bool urlSafeBase64(const std::string& key) {
    return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
           });
}

bool readFlag(const nlohmann::json& settings, const char* key, bool& out) {
    auto it = settings.find(key);
    if (it == settings.end()) return false;
    if (!it->is_boolean()) throw std::invalid_argument(std::string(key) + ": expected true or false");
    out = it->get<bool>();
    return true;
}

void readCount(const nlohmann::json& settings, const char* key, int& out) {
    auto it = settings.find(key);
    if (it == settings.end()) return;
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1'000'000)
        throw std::invalid_argument(std::string(key) + ": expected a whole number from 0 to 1000000");
    out = it->get<int>();
}

void readSeconds(const nlohmann::json& settings, const char* key, double& out) {
    auto it = settings.find(key);
    if (it == settings.end()) return;
    if (!it->is_number() || !(it->get<double>() >= 0.0) || it->get<double>() > 3600.0)
        throw std::invalid_argument(std::string(key) + ": expected seconds from 0 to 3600");
    out = it->get<double>();
}

}  // namespace

const char* positionName(Position position) {
    for (const auto& [value, name] : kPositions)
        if (value == position) return name;
    return "TopLeft";
}

std::optional<Position> positionFromName(const std::string& name) {
    for (const auto& [value, known] : kPositions)
        if (name == known) return value;
    return std::nullopt;
}

const char* formatName(Format format) {
    switch (format) {
        case Format::Banner: return "banner";
        case Format::MediumBanner: return "mediumBanner";
        case Format::Interstitial: return "interstitial";
        case Format::Rewarded: return "rewarded";
    }
    return "banner";
}

const char* finishName(Behaviour::Finish finish) {
    for (const auto& [value, name] : kFinishes)
        if (value == finish) return name;
    return "person";
}

std::optional<Behaviour::Finish> finishFromName(const std::string& name) {
    for (const auto& [value, known] : kFinishes)
        if (name == known) return value;
    return std::nullopt;
}

Behaviour behaviourFromJson(const nlohmann::json& settings, Behaviour base) {
    if (!settings.is_object()) throw std::invalid_argument("expected an object of behaviour settings");
    static const std::array<const char*, 12> known{
        "fill",          "fillBanner",      "fillMediumBanner", "fillInterstitial", "fillRewarded",
        "failNextLoads", "failNextDisplays", "finish",          "startSeconds",     "loadSeconds",
        "closeAfterSeconds", "rewardedSeconds"};
    for (const auto& [key, value] : settings.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw std::invalid_argument(key + ": unknown setting (known: fill, fillBanner, fillMediumBanner, "
                                              "fillInterstitial, fillRewarded, failNextLoads, failNextDisplays, "
                                              "finish, startSeconds, loadSeconds, closeAfterSeconds, "
                                              "rewardedSeconds)");
    bool all = true;
    if (readFlag(settings, "fill", all))
        base.fillBanner = base.fillMediumBanner = base.fillInterstitial = base.fillRewarded = all;
    readFlag(settings, "fillBanner", base.fillBanner);
    readFlag(settings, "fillMediumBanner", base.fillMediumBanner);
    readFlag(settings, "fillInterstitial", base.fillInterstitial);
    readFlag(settings, "fillRewarded", base.fillRewarded);
    readCount(settings, "failNextLoads", base.failNextLoads);
    readCount(settings, "failNextDisplays", base.failNextDisplays);
    if (auto it = settings.find("finish"); it != settings.end()) {
        const std::optional<Behaviour::Finish> finish =
            it->is_string() ? finishFromName(it->get<std::string>()) : std::nullopt;
        if (!finish) throw std::invalid_argument("finish: expected \"person\", \"watch\" or \"close\"");
        base.finish = *finish;
    }
    readSeconds(settings, "startSeconds", base.startSeconds);
    readSeconds(settings, "loadSeconds", base.loadSeconds);
    readSeconds(settings, "closeAfterSeconds", base.closeAfterSeconds);
    readSeconds(settings, "rewardedSeconds", base.rewardedSeconds);
    return base;
}

nlohmann::json toJson(const Behaviour& b) {
    return {{"fillBanner", b.fillBanner},
            {"fillMediumBanner", b.fillMediumBanner},
            {"fillInterstitial", b.fillInterstitial},
            {"fillRewarded", b.fillRewarded},
            {"failNextLoads", b.failNextLoads},
            {"failNextDisplays", b.failNextDisplays},
            {"finish", finishName(b.finish)},
            {"startSeconds", b.startSeconds},
            {"loadSeconds", b.loadSeconds},
            {"closeAfterSeconds", b.closeAfterSeconds},
            {"rewardedSeconds", b.rewardedSeconds}};
}

bool Showing::canClose(double now, const Behaviour& behaviour) const {
    return format == Format::Rewarded || now - since >= behaviour.closeAfterSeconds;
}

double Showing::secondsLeft(double now, const Behaviour& behaviour) const {
    return std::max(0.0, behaviour.rewardedSeconds - (now - since));
}

// --- start-up ------------------------------------------------------------------------------------

void AdNetwork::setSdkStartedCallback(std::function<void(const Configuration&)> callback) {
    startedCallback_ = std::move(callback);
}

void AdNetwork::setSdkKey(const std::string& key) { keySet_ = urlSafeBase64(key); }

bool AdNetwork::start(double now) {
    if (!keySet_) return false;
    if (starting_ || started_) return true;
    starting_ = true;
    later(now + behaviour_.startSeconds, [this] {
        started_ = true;
        if (startedCallback_) startedCallback_(Configuration{});
    });
    return true;
}

bool AdNetwork::isStarted() const { return started_; }

// --- banners ---------------------------------------------------------------------------------------

void AdNetwork::createBanner(const std::string& adUnitId, Position position) {
    banners_[adUnitId] = BannerView{adUnitId, Format::Banner, position, {}, false};
}

void AdNetwork::createMediumBanner(const std::string& adUnitId, Position position) {
    banners_[adUnitId] = BannerView{adUnitId, Format::MediumBanner, position, {}, false};
}

void AdNetwork::setBannerBackgroundColor(const std::string& adUnitId, Color color) {
    if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.background = color;
}

// A banner shows only when it was created and the network has a banner of its kind to give.
void AdNetwork::showBanner(const std::string& adUnitId) {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end() || !started_) return;
    const bool fill = it->second.format == Format::Banner ? behaviour_.fillBanner : behaviour_.fillMediumBanner;
    it->second.shown = fill;
}

void AdNetwork::hideBanner(const std::string& adUnitId) {
    if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.shown = false;
}

void AdNetwork::showMediumBanner(const std::string& adUnitId) { showBanner(adUnitId); }
void AdNetwork::hideMediumBanner(const std::string& adUnitId) { hideBanner(adUnitId); }

std::vector<BannerView> AdNetwork::banners() const {
    std::vector<BannerView> out;
    for (const auto& [id, view] : banners_) out.push_back(view);
    return out;
}

// --- full-screen ads -------------------------------------------------------------------------------

void AdNetwork::setInterstitialCallbacks(InterstitialCallbacks callbacks) { interstitial_ = std::move(callbacks); }
void AdNetwork::setRewardedCallbacks(RewardedCallbacks callbacks) { rewarded_ = std::move(callbacks); }

void AdNetwork::loadInterstitial(const std::string& adUnitId, double now) { load(Format::Interstitial, adUnitId, now); }
void AdNetwork::loadRewardedAd(const std::string& adUnitId, double now) { load(Format::Rewarded, adUnitId, now); }
void AdNetwork::showInterstitial(const std::string& adUnitId, double now) { show(Format::Interstitial, adUnitId, now); }
void AdNetwork::showRewardedAd(const std::string& adUnitId, double now) { show(Format::Rewarded, adUnitId, now); }

bool AdNetwork::isInterstitialReady(const std::string& adUnitId) const {
    auto it = fullScreen_.find(adUnitId);
    return it != fullScreen_.end() && it->second == std::pair{Format::Interstitial, Load::Loaded};
}

bool AdNetwork::isRewardedAdReady(const std::string& adUnitId) const {
    auto it = fullScreen_.find(adUnitId);
    return it != fullScreen_.end() && it->second == std::pair{Format::Rewarded, Load::Loaded};
}

void AdNetwork::load(Format format, const std::string& adUnitId, double now) {
    if (fullScreen_.count(adUnitId)) return;
    fullScreen_[adUnitId] = {format, Load::Loading};
    const bool fill = format == Format::Interstitial ? behaviour_.fillInterstitial : behaviour_.fillRewarded;
    std::optional<ErrorInfo> error;
    if (!started_) error = ErrorInfo{kNotLoaded, "the SDK has not started"};
    else if (behaviour_.failNextLoads > 0) {
        --behaviour_.failNextLoads;
        error = ErrorInfo{kLoadFailed, "the test network failed this load, as told"};
    } else if (!fill) error = ErrorInfo{kNoFill, "no fill: the test network has no ad of this kind"};
    later(now + behaviour_.loadSeconds, [this, format, adUnitId, error] {
        if (error) {
            fullScreen_.erase(adUnitId);
            if (format == Format::Interstitial && interstitial_.loadFailed) interstitial_.loadFailed(adUnitId, *error);
            if (format == Format::Rewarded && rewarded_.loadFailed) rewarded_.loadFailed(adUnitId, *error);
            return;
        }
        fullScreen_[adUnitId] = {format, Load::Loaded};
        if (format == Format::Interstitial && interstitial_.loaded) interstitial_.loaded(adUnitId);
        if (format == Format::Rewarded && rewarded_.loaded) rewarded_.loaded(adUnitId);
    });
}

void AdNetwork::show(Format format, const std::string& adUnitId, double now) {
    const bool ready = format == Format::Interstitial ? isInterstitialReady(adUnitId) : isRewardedAdReady(adUnitId);
    std::optional<ErrorInfo> error;
    if (!ready) error = ErrorInfo{kNotLoaded, "no ad is loaded for this ad unit"};
    else if (showing_) error = ErrorInfo{kDisplayFailed, "another ad is on screen"};
    else if (behaviour_.failNextDisplays > 0) {
        --behaviour_.failNextDisplays;
        error = ErrorInfo{kDisplayFailed, "the test network failed this display, as told"};
    }
    if (ready && !showing_) fullScreen_.erase(adUnitId);  // a shown ad, or one that failed to show, is used up
    if (error) {
        later(now, [this, format, adUnitId, error] {
            if (format == Format::Interstitial && interstitial_.displayFailed) interstitial_.displayFailed(adUnitId, *error);
            if (format == Format::Rewarded && rewarded_.displayFailed) rewarded_.displayFailed(adUnitId, *error);
        });
        return;
    }
    showing_ = Showing{adUnitId, format, now, false};
    if (format == Format::Rewarded)
        later(now, [this, adUnitId] {
            if (rewarded_.displayed) rewarded_.displayed(adUnitId);
        });
}

bool AdNetwork::close(double now) {
    if (!showing_ || !showing_->canClose(now, behaviour_)) return false;
    // A video closed once it has run its length has earned its reward, whether or not a pump
    // saw its end.
    payRewardWhenEarned(now);
    finish(now);
    return true;
}

void AdNetwork::click() {
    if (!showing_ || showing_->format != Format::Rewarded) return;
    const std::string id = showing_->adUnitId;
    later(lastPump_, [this, id] {
        if (rewarded_.clicked) rewarded_.clicked(id);
    });
}

void AdNetwork::finish(double now) {
    const Showing ended = *showing_;
    showing_.reset();
    later(now, [this, ended] {
        if (ended.format == Format::Interstitial) {
            if (interstitial_.hidden) interstitial_.hidden(ended.adUnitId);
        } else if (rewarded_.hidden) {
            rewarded_.hidden(ended.adUnitId);
        }
    });
}

void AdNetwork::payRewardWhenEarned(double now) {
    if (showing_->format != Format::Rewarded || showing_->rewarded ||
        now - showing_->since < behaviour_.rewardedSeconds)
        return;
    showing_->rewarded = true;
    const std::string id = showing_->adUnitId;
    later(now, [this, id] {
        if (rewarded_.rewardReceived) rewarded_.rewardReceived(id, Reward{"coins", 1});
    });
}

// The shown ad's own course: its reward at its end, and the network's finishing of it.
void AdNetwork::advanceShowing(double now) {
    if (!showing_) return;
    payRewardWhenEarned(now);
    switch (behaviour_.finish) {
        case Behaviour::Finish::Person: break;
        case Behaviour::Finish::Close: finish(now); break;
        case Behaviour::Finish::Watch: {
            const double length =
                showing_->format == Format::Rewarded ? behaviour_.rewardedSeconds : behaviour_.closeAfterSeconds;
            if (now - showing_->since >= length) finish(now);
            break;
        }
    }
}

// --- the frame's side ------------------------------------------------------------------------------

void AdNetwork::later(double at, std::function<void()> run) {
    // After everything due at the same time or earlier: callbacks keep the order they fell due in.
    auto it = std::upper_bound(due_.begin(), due_.end(), at, [](double t, const Due& d) { return t < d.at; });
    due_.insert(it, Due{at, std::move(run)});
}

void AdNetwork::pump(double now) {
    lastPump_ = now;
    advanceShowing(now);
    // Only what was due before this pump began: callbacks' own consequences wait for the next.
    std::deque<Due> ready;
    while (!due_.empty() && due_.front().at <= now) {
        ready.push_back(std::move(due_.front()));
        due_.pop_front();
    }
    for (Due& d : ready) d.run();
}

nlohmann::json AdNetwork::state(double now) const {
    nlohmann::json banners = nlohmann::json::array();
    for (const auto& [id, view] : banners_)
        banners.push_back({{"adUnitId", id},
                           {"format", formatName(view.format)},
                           {"position", positionName(view.position)},
                           {"shown", view.shown}});
    nlohmann::json loaded = nlohmann::json::array();
    nlohmann::json loading = nlohmann::json::array();
    for (const auto& [id, entry] : fullScreen_) (entry.second == Load::Loaded ? loaded : loading).push_back(id);
    nlohmann::json showing = nullptr;
    if (showing_)
        showing = {{"adUnitId", showing_->adUnitId},
                   {"format", formatName(showing_->format)},
                   {"seconds", now - showing_->since},
                   {"canClose", showing_->canClose(now, behaviour_)},
                   {"rewarded", showing_->rewarded}};
    return {{"started", started_}, {"keySet", keySet_}, {"behaviour", toJson(behaviour_)}, {"banners", banners},
            {"loaded", loaded},    {"loading", loading}, {"showing", showing}};
}

}  // namespace sdk::ads
