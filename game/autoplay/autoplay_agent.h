// The autoplay agent: plays the game the way a player's finger would, by queuing pointer
// presses, moves and releases into the engine's input queue at the start of each frame. It only
// reads what the screen shows (the active scene, which views and popups are up, the colours of
// the red-light game's lights, where buttons are, where the candy's pieces lie on the screen,
// the looks of the glass bridge's panes, which of them lie shattered, and where they and the
// runners stand, the card flip's shot icon, its colour and the pointer's turn, a full-screen
// test ad's close button and status) and
// never calls game code or sets its state. It plays round after round until the run ends, or
// until it has played as many games as it was asked to. As the human-like player it sees and
// acts later and less precisely, with the limits of HumanLimits.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/handle.h"
#include "game/autoplay/human_limits.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec2.hpp>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ff {
class Button;
class Camera;
class GameObject;
struct Material;
class UiLabel;
class World;
}  // namespace ff

namespace fivefold {

class UIManager;

class AutoplayAgent {
public:
    // What the red-light game's lights show.
    enum class Light { None, Green, Yellow, Red };
    // A half of the screen to press on; on the glass bridge, a side.
    enum class Half { Any, Left, Right };
    // A row of the glass bridge: the two panes that lie side by side at one distance along it.
    struct BridgeRow {
        ff::GameObject* left;  // the pane on the left half of the screen
        ff::GameObject* right;
    };
    // What the human-like player knows of a glass-bridge row.
    struct BridgeRowKnown {
        bool hintSeen = false;         // it saw the row's pane lit
        std::optional<Half> recalled;  // the side it remembers lit, right or not; null when forgotten
        bool sure = false;             // of what it recalls
        std::optional<Half> shown;     // the side a runner in front showed
    };

    // One game the agent started, as it went.
    struct Game {
        std::string scene;
        float startedAt = 0.0f;  // game time of its start tap
        float endedAt = 0.0f;    // game time its result was answered
        const char* outcome = "unfinished";  // "won", "lost" or "unfinished"
        std::optional<int> countdown;        // seconds the countdown showed at the start tap
        std::string cause;                   // of a defeat, as far as the agent can tell
    };
    // Who plays: the perfect agent, or the human-like player with these limits.
    struct Player {
        bool human = false;
        double reactionMs = 250.0;
        double reactionSpreadMs = 80.0;
    };

    // Makes an agent for world and keeps it there as a service; from the next frame on it acts
    // at the start of every frame. The world must provide a ff::StopRequest (whose end of the
    // run the agent sums up); throws std::logic_error when it does not. The run's options
    // choose the player and how many games it plays before it stops the run (all, when unset).
    static void install(ff::World& world);

    AutoplayAgent(ff::World& world, const Player& player, std::uint64_t seed,
                  std::optional<std::uint64_t> gamesToPlay = std::nullopt);
    ~AutoplayAgent();
    AutoplayAgent(const AutoplayAgent&) = delete;
    AutoplayAgent& operator=(const AutoplayAgent&) = delete;

    // The games started so far, in order.
    const std::vector<Game>& games() const { return games_; }

    // What a defeat shown with the countdown at zero is put down to.
    static constexpr const char* kTimeRanOut = "time ran out";

private:
    struct PendingTap {
        glm::vec2 at;
        std::string button;
    };
    // Something the human-like player will do once its reaction time has passed.
    struct Intent {
        double at;  // real seconds
        bool hold;  // finger down, or up
    };
    // How the human-like player's finger taps in the tug of war; a trait of the person, kept
    // from pull to pull.
    struct TugHand {
        float tapsPerSecond = 0.0f;     // sustained, while fresh
        float fatiguePerSecond = 0.0f;  // share of that rate lost each second of a pull

        static TugHand of(HumanLimits& human);
        // Seconds to the next tap, pulledFor seconds into the pull.
        double interval(HumanLimits& human, double pulledFor) const;
    };
    // The human-like player's watch on the card flip's moving part, the icon and then the
    // pointer: how far from the middle it stood in the last two looks, when it turned back at the
    // ends of its travel, and the tap it means to make.
    struct CardFlipWatch {
        bool pointerPhase = false;
        std::optional<float> before, last;  // from the middle: px for the icon, degrees for the pointer
        double lastAt = 0.0;                // real seconds of `last`
        double lookSeconds = 0.0;           // between the last two looks
        std::deque<double> turnsAt;         // real seconds, the last three
        float greenReach = -1.0f;           // the icon's farthest from the middle seen green; none yet
        std::optional<double> tapAt;        // real seconds
    };
    // A computer runner on the glass bridge as the human-like player watches it.
    struct RunnerSeen {
        ff::Ref<ff::GameObject> figure;
        glm::vec3 at;
        double stillSince;  // real seconds
    };
    // The human-like player's next jump on the glass bridge, made once its reaction time has
    // passed.
    struct BridgeJump {
        std::size_t row;
        Half side;
        double at;  // real seconds
        const char* risk;  // taken by the jump; null when a runner showed the row
    };
    // A move of the human-like player's finger over the candy: a slide while it is held, or
    // through the air to land at `to`.
    struct CandyStroke {
        glm::vec2 from;
        glm::vec2 to;
        double start;  // real seconds
        double end;
        bool landing;
    };
    // One line at the end of the run: the games started and how each went, the coins, the time.
    void summarize() const;
    // One line as a game's answered result goes away (a claim is paid by then): the game, how it
    // went, the coins and how long it took from its start tap.
    void reportEnded() const;
    void reportCycleEnded() const;

    void act();
    void noteScene();
    // Keeps what the countdown shows while a game runs.
    void readCountdown(UIManager& ui);
    // The risk the agent took last in this game: what a defeat not by the countdown is put
    // down to.
    void noteRisk(const char* cause);
    // Real seconds (virtual in headless runs), which go on while a scene's time stands still.
    double now() const;
    // True when a result popup is up, answered or not (so nothing else is done this frame).
    bool handlePopups(UIManager& ui);
    bool handleAd();
    // True when the start screen is up (so nothing else is done this frame).
    bool handleStartScreen(UIManager& ui);
    void playRedLight(UIManager& ui);
    // Holds the finger over the candy's ring pieces one by one (autoplay_candy.cpp).
    void playCandy(UIManager& ui);
    // The perfect agent's carving: from a broken piece straight onto the nearest one left.
    void carveAtOnce(const ff::Camera& camera);
    // The human-like player's: a reaction time after a piece breaks (or will not), then strokes
    // of the finger to the next piece, aimed at its side away from the shape and ending off the
    // mark by the finger's spread.
    void carveByHand(const ff::Camera& camera);
    // Plans a stroke after those planned, in the time a finger takes over that distance.
    void strokeCandyTo(glm::vec2 from, glm::vec2 to, float pieceWidth, bool landing);
    // Moves the finger along the strokes under way; true while one is under way.
    bool strokeCandy();
    void stopCarvingByHand();
    // Taps at a steady quick rate while the pull runs (autoplay_tug.cpp).
    void playTugOfWar(UIManager& ui);
    // The human-like player's taps: its own rate and rhythm, from a reaction time after the
    // pull shows.
    void pullAsHuman(bool pulling);
    // Presses the side of each row the hint lit, once the runner stands (autoplay_bridge.cpp).
    void playGlassBridge(UIManager& ui);
    // The human-like player's eye and memory on the bridge: the hint's lights as it remembers
    // them and what the computer runners show of each row.
    void watchBridgeAsHuman(const std::vector<BridgeRow>& rows, const ff::Material& lit);
    // The human-like player's jump from the row it stands on to row `index` (the end when past
    // the last row), a reaction time after it could make it.
    void jumpBridgeAsHuman(std::size_t index, std::size_t rows);
    // Taps while the shot icon shows green, then when the pointer is about to stand well inside
    // the winning angles (autoplay_cardflip.cpp).
    void playCardFlip(UIManager& ui);
    // With the icon green: taps when it stands at the middle of its travel or heads back there.
    void aimShot(glm::vec2 middle, const std::optional<glm::vec2>& iconWas);
    // next: where the pointer will stand when a tap made now is read.
    void flipCard(float next);
    // The human-like player takes in this look at the moving part; having seen it turn back with
    // a steady rhythm, it plans a tap for a pass through the middle.
    void watchCardFlip(bool pointerPhase, float fromMiddle, bool green);
    void planCardFlipTap(float speed);
    // Taps in the frame the planned moment falls on, noting what the look before showed at risk.
    void tapCardFlipAsPlanned(std::optional<float> pointerNext);

    // Presses the registered button at its centre when the event system would hand the press
    // to it there; its release follows next frame. False when it cannot be tapped yet.
    bool tap(UIManager& ui, const std::string& button);
    bool tappable(UIManager& ui, const std::string& button, glm::vec2& centre);
    bool tapControl(ff::Button* target, const std::string& name);
    bool tappableControl(ff::Button* target, glm::vec2& centre);
    void press(glm::vec2 at);
    void lift(const std::string& why);
    // Lifts, without a log line, the finger that a quick tap put down last frame; false when
    // no finger is down.
    bool endTap();
    // Puts a finger down on a free point for a quick tap (endTap lifts it next frame); the
    // point, or null when there is none.
    std::optional<glm::vec2> pressFree(Half half = Half::Any);
    // A screen point where a press reaches no control: the centre, else the first free point
    // of a fixed grid; on a half, never on the line between the halves.
    std::optional<glm::vec2> freePoint(Half half = Half::Any);

    ff::World& world_;
    ff::Subscription subscription_ = 0;
    std::optional<HumanLimits> human_;  // null for the perfect agent
    std::optional<std::uint64_t> gamesToPlay_;

    std::string sceneName_;
    std::vector<ff::Ref<ff::GameObject>> sceneRoots_;  // the scene instance seen last
    bool startTapped_ = false;                         // in this scene instance
    std::string tappedPopup_;                          // the popup opening already answered
    std::optional<PendingTap> pendingTap_;             // pressed last frame, released this one
    std::optional<glm::vec2> holding_;                 // where the finger is held down
    std::optional<glm::mat4> lastCameraPose_;          // the candy game's camera, last frame
    double cameraStillSince_ = 0.0;                    // real seconds; since that pose was first seen
    ff::Ref<ff::GameObject> candyTarget_;              // the ring piece the finger is on
    std::deque<CandyStroke> candyStrokes_;             // the human's, under way and planned
    std::optional<double> candyMoveAt_;                // real seconds; when the human moves on
    double candyGiveUpAt_ = 0.0;                       // real seconds; when it stops waiting for a break
    bool tugTapping_ = false;                          // said once that it pulls
    std::optional<TugHand> tugHand_;                   // the human's, once it first pulls
    std::optional<double> tugPullSeenAt_;              // real seconds; the pull showing
    double tugNextTapAt_ = 0.0;                        // real seconds; the human's next press
    double tugLiftAt_ = 0.0;                           // real seconds; and the lift of the last
    std::vector<std::optional<Half>> bridgeSafe_;      // each row's side that holds, once seen
    std::optional<glm::vec3> runnerLastAt_;            // the bridge runner's position, last frame
    double runnerStillSince_ = 0.0;                    // real seconds; since it was last seen moving
    bool bridgeCrossing_ = false;                      // said once that it crosses
    bool bridgeWaiting_ = false;                       // said that it waits for a row to show
    std::vector<BridgeRowKnown> bridgeKnown_;          // the human's, row by row
    std::optional<int> bridgeSpan_;                    // the human's memory span, in rows
    std::optional<double> bridgeLitAt_;                // real seconds; a hint light last seen
    std::vector<RunnerSeen> bridgeRunners_;            // the computer runners, last frame
    std::optional<BridgeJump> bridgeJump_;             // the human's, planned
    std::optional<glm::vec2> iconLastAt_;              // the shot icon on the screen, last frame
    std::optional<float> pointerLast_;                 // the pointer's turn, degrees, last frame
    std::optional<float> pointerBefore_;               // and the frame before
    CardFlipWatch cardFlipWatch_;                      // the human-like player's
    ff::Ref<ff::UiLabel> countdownLabel_;              // this scene's countdown, once found
    std::optional<int> countdownShown_;                // seconds it showed last
    const char* risk_ = nullptr;                       // taken last in this game
    std::deque<Intent> redLightIntents_;               // the human's, in the order seen
    Light redLightSeen_ = Light::None;                 // the lights, last frame
    std::vector<Game> games_;  // one for each start tapped, in order
};

}  // namespace fivefold
