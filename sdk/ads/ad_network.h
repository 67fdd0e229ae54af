// The ad network stand-in: the operations and callbacks of an ad mediation SDK (start-up,
// banners and medium banners at nine anchors, interstitials by ad unit id, rewarded videos),
// serving local test ads. Nothing leaves the machine.
//
// It keeps no clock of its own: every operation and `pump` take the caller's current time in
// seconds, and what an operation sets off (the start, a load's outcome, an ad's end) happens at
// a later `pump`. Callbacks never run inside an operation: `pump` runs the ones that are due, in
// the order they fell due, on the caller's thread, so a game that pumps at one point of its
// frame gets every callback there. Not thread-safe: one thread uses it.
//
// A full-screen ad, once shown, runs until it is closed (`close`), or by itself as the behaviour
// says: "watch" plays a rewarded video to its end and closes every ad then, "close" closes it at
// once, before any reward. A rewarded video pays its reward when it has run `rewardedSeconds`;
// closed earlier it pays nothing. An interstitial can be closed `closeAfterSeconds` after it
// appears, not before.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk::ads {

// The nine screen anchors of banners and medium banners; TopLeft is the default.
enum class Position { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
// "TopLeft", "TopCenter", ...; and back (nullopt for another name).
const char* positionName(Position position);
std::optional<Position> positionFromName(const std::string& name);

enum class Format { Banner, MediumBanner, Interstitial, Rewarded };
const char* formatName(Format format);  // "banner", "mediumBanner", "interstitial", "rewarded"

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct Reward {
    std::string label;
    int amount = 0;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
};

// Error codes the stand-in reports.
inline constexpr int kNoFill = 204;
inline constexpr int kLoadFailed = -5001;
inline constexpr int kDisplayFailed = -4205;
inline constexpr int kNotLoaded = -24;

// How the network behaves; a settings file (behaviourFromJson) and the automation interface set it.
struct Behaviour {
    // Whether the network has an ad to give, per format; without, loads fail with kNoFill.
    bool fillBanner = true;
    bool fillMediumBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    int failNextLoads = 0;     // the next N loads of any full-screen format fail (kLoadFailed)
    int failNextDisplays = 0;  // the next N shows of a loaded ad fail to display (kDisplayFailed)
    enum class Finish { Person, Watch, Close };
    Finish finish = Finish::Person;  // who ends a shown full-screen ad: a person, or the network
    double startSeconds = 0.5;       // from start() to the started callback
    double loadSeconds = 0.4;        // from a load to its outcome
    double closeAfterSeconds = 2.0;  // an interstitial's close button appears after this long
    double rewardedSeconds = 5.0;    // a rewarded video's length: its reward comes at its end
};
// Reads the members present in `settings` over `base`; throws std::invalid_argument naming the
// key and what was expected ("failNextLoads: expected a whole number from 0 to 1000000").
Behaviour behaviourFromJson(const nlohmann::json& settings, Behaviour base = {});
// The same keys as behaviourFromJson reads.
nlohmann::json toJson(const Behaviour& behaviour);
// "person", "watch", "close"; and back.
const char* finishName(Behaviour::Finish finish);
std::optional<Behaviour::Finish> finishFromName(const std::string& name);

// The callbacks a mediation adapter registers; any may be left empty.
struct InterstitialCallbacks {
    std::function<void(const std::string& adUnitId)> loaded;
    std::function<void(const std::string& adUnitId, const ErrorInfo&)> loadFailed;
    std::function<void(const std::string& adUnitId, const ErrorInfo&)> displayFailed;
    std::function<void(const std::string& adUnitId)> hidden;
};
struct RewardedCallbacks {
    std::function<void(const std::string& adUnitId)> loaded;
    std::function<void(const std::string& adUnitId, const ErrorInfo&)> loadFailed;
    std::function<void(const std::string& adUnitId, const ErrorInfo&)> displayFailed;
    std::function<void(const std::string& adUnitId)> displayed;
    std::function<void(const std::string& adUnitId)> clicked;
    std::function<void(const std::string& adUnitId)> hidden;
    std::function<void(const std::string& adUnitId, const Reward&)> rewardReceived;
};
// What the started callback is handed; the stand-in's is always a success.
struct Configuration {
    bool consentNeeded = false;
};

// A banner or medium banner as created.
struct BannerView {
    std::string adUnitId;
    Format format = Format::Banner;
    Position position = Position::TopLeft;
    Color background;  // transparent until set
    bool shown = false;
};

// The full-screen ad on screen, if any.
struct Showing {
    std::string adUnitId;
    Format format = Format::Interstitial;
    double since = 0.0;        // when it appeared
    bool rewarded = false;     // its reward has been paid
    bool canClose(double now, const Behaviour& behaviour) const;
    double secondsLeft(double now, const Behaviour& behaviour) const;  // of a rewarded video
};

class AdNetwork {
public:
    AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // --- start-up -----------------------------------------------------------------------------
    void setSdkStartedCallback(std::function<void(const Configuration&)> callback);
    // The account key. It is never logged, shown or answered back; only whether one was set.
    void setSdkKey(const std::string& key);
    // Starts the SDK: the started callback follows startSeconds later. Without a well-formed key
    // (86 characters of URL-safe Base64) it does not start, and returns false.
    bool start(double now);
    bool isStarted() const;
    bool isKeySet() const { return keySet_; }

    // --- banners ----------------------------------------------------------------------------------
    void createBanner(const std::string& adUnitId, Position position);
    void setBannerBackgroundColor(const std::string& adUnitId, Color color);
    void showBanner(const std::string& adUnitId);
    void hideBanner(const std::string& adUnitId);
    void createMediumBanner(const std::string& adUnitId, Position position);
    void showMediumBanner(const std::string& adUnitId);
    void hideMediumBanner(const std::string& adUnitId);

    // --- interstitials and rewarded videos ---------------------------------------------------------
    void setInterstitialCallbacks(InterstitialCallbacks callbacks);
    void setRewardedCallbacks(RewardedCallbacks callbacks);
    // A load's outcome (loaded or load failed) follows loadSeconds later. A load of an id that is
    // already loaded or loading changes nothing.
    void loadInterstitial(const std::string& adUnitId, double now);
    bool isInterstitialReady(const std::string& adUnitId) const;
    // Shows a loaded interstitial (it is used up); a display failure, or an id not loaded, is
    // reported through displayFailed at the next pump. Only one full-screen ad shows at a time:
    // a show while one is up fails to display.
    void showInterstitial(const std::string& adUnitId, double now);
    void loadRewardedAd(const std::string& adUnitId, double now);
    bool isRewardedAdReady(const std::string& adUnitId) const;
    void showRewardedAd(const std::string& adUnitId, double now);

    // --- the screen's side ------------------------------------------------------------------------
    // Runs every callback due by `now`, in order. A callback may call back into the network; what
    // it sets off is due at a later pump, never this one.
    void pump(double now);
    // The person's close button: ends the full-screen ad on screen (hidden follows at the next
    // pump). An interstitial closes only once its close button has appeared. Returns whether an
    // ad was closed.
    bool close(double now);
    // The person taps the ad itself: clicked, for a rewarded video.
    void click();
    const std::optional<Showing>& showing() const { return showing_; }
    std::vector<BannerView> banners() const;

    Behaviour& behaviour() { return behaviour_; }
    const Behaviour& behaviour() const { return behaviour_; }
    // The network's state for the automation interface: {"started", "keySet", "behaviour",
    // "banners": [{"adUnitId", "format", "position", "shown"}], "loaded": [ids],
    // "loading": [ids], "showing": {"adUnitId", "format", "seconds", "canClose", "rewarded"} or
    // null}. The key is never in it.
    nlohmann::json state(double now) const;

private:
    struct Due {
        double at = 0.0;
        std::function<void()> run;
    };
    enum class Load { Loading, Loaded };

    void later(double at, std::function<void()> run);
    void load(Format format, const std::string& adUnitId, double now);
    void show(Format format, const std::string& adUnitId, double now);
    void finish(double now);  // the shown ad goes: hidden (and the reward when earned)
    void advanceShowing(double now);
    void payRewardWhenEarned(double now);  // of the rewarded video on screen, once

    std::function<void(const Configuration&)> startedCallback_;
    bool keySet_ = false;
    bool starting_ = false;
    bool started_ = false;
    Behaviour behaviour_;
    InterstitialCallbacks interstitial_;
    RewardedCallbacks rewarded_;
    std::map<std::string, BannerView> banners_;
    std::map<std::string, std::pair<Format, Load>> fullScreen_;  // by ad unit id
    std::optional<Showing> showing_;
    std::deque<Due> due_;  // kept in order of `at`, then of scheduling
    double lastPump_ = 0.0;  // when a click, which is given no time, falls due
};

}  // namespace sdk::ads
