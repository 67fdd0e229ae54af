// The autoplay agent in the candy game: it carves the ring around the shape the way a careful
// player would, with a finger held over one ring piece at a time until it breaks off, and
// never over the shape. The ring pieces are the darker ones it sees on the screen, the shape's
// the lightest; it reads where they lie through the main camera, as a player's eye would, and
// acts only by pointer input. The perfect agent moves onto the next piece the frame after one
// breaks and presses each piece's centre; the human-like player moves on a reaction time after
// it saw the piece go, strokes the finger there in the time a finger takes, and lands or
// slides off the point it meant by the spread of a fingertip, so the shape it leans away from
// can still crack under it.
#include "game/autoplay/autoplay_agent.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/camera.h"
#include "game/games/candy/buckle_sugar_player.h"
#include "game/ui/ui_manager.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace fivefold {
namespace {

constexpr const char* kCandyView = "View - BuckleSugar";
// A cut-scene may hold its camera still for a moment between moves; a view that has not moved
// for this long has settled.
constexpr double kSettledSeconds = 0.5;

// The human-like player's limits, in pixels of the 540 x 960 screen, about 8 to a millimetre of
// a phone's glass. A fingertip coming down lands about a millimetre and a quarter from where it
// was meant (one standard deviation across each axis); a finger already on the glass and slid
// a piece's width ends closer to its mark.
constexpr float kLandingSpreadPx = 10.0f;
constexpr float kSlideSpreadPx = 6.0f;
// A careful player aims at the side of the groove away from the shape, by this share of a
// piece's width, and puts the finger down a whole piece further out, to slide in from there.
constexpr float kLeanAway = 0.2f;
constexpr float kLandAway = 1.0f;
// Shape pieces within this many piece widths are the ones the aim leans away from.
constexpr float kShapeNearby = 1.6f;
// Only a piece this many widths away is slid to, and only along a way that keeps this far from
// the shape as the player sees it; any other is reached by lifting the finger.
constexpr float kSlideReach = 1.5f;
constexpr float kSlideClearancePx = 3.0f;
// The finger's stroke takes seconds = base + perBit * log2(1 + distance / piece width)
// (Fitts's law): a fifth of a second to the piece beside.
constexpr double kStrokeBaseSeconds = 0.1;
constexpr double kStrokeSecondsPerBit = 0.1;
// A piece still whole this long after the finger reached it did not take the touch: the
// player aims at it again.
constexpr double kUnbrokenSeconds = 0.3;

struct OnScreen {
    ff::GameObject* piece = nullptr;
    glm::vec2 at{0.0f};
};

std::optional<glm::vec2> Shown(const ff::Camera& camera, const ff::GameObject& piece, glm::vec2 screen) {
    const ff::ScreenPoint p = camera.worldToScreen(piece.transform().position(), screen);
    const bool visible = p.inFront && p.position.x >= 0.0f && p.position.y >= 0.0f && p.position.x < screen.x &&
                         p.position.y < screen.y;
    return visible ? std::optional<glm::vec2>(p.position) : std::nullopt;
}

// What the player sees of the candy: the ring pieces left, the shape's, and how far apart
// neighbouring pieces show.
struct CandySight {
    std::vector<OnScreen> ring;
    std::vector<glm::vec2> shape;
    float width = 0.0f;
};

CandySight LookAtCandy(ff::World& world, const ff::Camera& camera) {
    const glm::vec2 screen = ff::UiSystem::of(world).screenSize();
    CandySight sight;
    std::vector<glm::vec2> filler;
    for (const auto& [tag, kind] : {std::pair{BuckleSugar::kRightTarget, 0}, {BuckleSugar::kNegativeTarget, 1},
                                    {BuckleSugar::kUnimportantRightTarget, 2}})
        for (ff::GameObject* piece : world.findAllWithTag(tag)) {
            const std::optional<glm::vec2> at = Shown(camera, *piece, screen);
            if (!at) continue;
            if (kind == 0)
                sight.ring.push_back({piece, *at});
            else
                (kind == 1 ? sight.shape : filler).push_back(*at);
        }
    if (sight.ring.empty()) return sight;
    // Pieces drawn over each other would give no width to move by.
    sight.width = std::numeric_limits<float>::infinity();
    const glm::vec2 one = sight.ring.front().at;
    const auto apart = [&](glm::vec2 at) {
        if (glm::distance(at, one) > 0.5f) sight.width = std::min(sight.width, glm::distance(at, one));
    };
    for (const std::vector<glm::vec2>* list : {&sight.shape, &filler}) std::for_each(list->begin(), list->end(), apart);
    for (const OnScreen& other : sight.ring) apart(other.at);
    return sight;
}

// The unbroken ring piece whose centre shows nearest to `from`; none when none is left.
OnScreen NearestRingPiece(const CandySight& sight, glm::vec2 from) {
    const auto nearer = [from](const OnScreen& a, const OnScreen& b) {
        return glm::distance(a.at, from) < glm::distance(b.at, from);
    };
    const auto nearest = std::min_element(sight.ring.begin(), sight.ring.end(), nearer);
    return nearest == sight.ring.end() ? OnScreen{} : *nearest;
}

// The way from the target piece out of the shape pieces beside it; null where they lie on all
// sides alike, so that no side is safer.
std::optional<glm::vec2> AwayFromShape(const CandySight& sight, glm::vec2 target) {
    glm::vec2 away(0.0f);
    for (const glm::vec2 shape : sight.shape) {
        const glm::vec2 from = target - shape;
        const float distance = glm::length(from);
        if (distance > 0.0f && distance < kShapeNearby * sight.width) away += from / distance;
    }
    if (glm::length(away) < 0.3f) return std::nullopt;
    return glm::normalize(away);
}

// The point `lean` piece widths from the target's centre away from the shape.
glm::vec2 Leaning(const CandySight& sight, glm::vec2 target, float lean) {
    const std::optional<glm::vec2> away = AwayFromShape(sight, target);
    return away ? target + *away * lean * sight.width : target;
}

// True when a finger slid straight from `a` to `b` keeps clear of every shape piece, each seen
// as the square of its cell.
bool ClearOfShape(const CandySight& sight, glm::vec2 a, glm::vec2 b) {
    const float half = sight.width * 0.5f + kSlideClearancePx;
    const int steps = 1 + int(glm::distance(a, b));
    for (const glm::vec2 shape : sight.shape) {
        if (glm::distance(shape, a) > glm::distance(a, b) + 2.0f * sight.width) continue;
        for (int i = 0; i <= steps; ++i) {
            const glm::vec2 d = glm::abs(glm::mix(a, b, float(i) / float(steps)) - shape);
            if (d.x < half && d.y < half) return false;
        }
    }
    return true;
}

}  // namespace

void AutoplayAgent::playCandy(UIManager& ui) {
    const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, kCandyView);
    const ff::Camera* camera = ff::Camera::main(world_);
    if (!startTapped_ || !view || !view->isShown() || !camera) {
        if (holding_) lift("the carving is over");
        lastCameraPose_.reset();
        stopCarvingByHand();
        return;
    }
    // A finger held while the view still moves would slide over other pieces, the shape's too:
    // like a player, the agent waits for the camera to settle.
    const glm::mat4 pose = camera->transform().worldMatrix();
    if (lastCameraPose_ != pose) cameraStillSince_ = now();
    lastCameraPose_ = pose;
    if (now() - cameraStillSince_ < kSettledSeconds) {
        if (holding_) lift("the view is moving");
        stopCarvingByHand();
        return;
    }
    if (human_)
        carveByHand(*camera);
    else
        carveAtOnce(*camera);
}

void AutoplayAgent::carveAtOnce(const ff::Camera& camera) {
    // Held until the tested frame that breaks it re-tags the piece.
    if (holding_ && candyTarget_ && candyTarget_->compareTag(BuckleSugar::kRightTarget)) return;

    const glm::vec2 from = holding_ ? *holding_ : ff::UiSystem::of(world_).screenSize() * 0.5f;
    const OnScreen next = NearestRingPiece(LookAtCandy(world_, camera), from);
    if (!next.piece) {
        if (holding_) lift("no ring piece is left on the screen");
        return;
    }
    if (holding_) {
        world_.input().queuePointer(ff::PointerAction::Move, next.at);
    } else {
        press(next.at);
        ff::log::info("autoplay: carving the ring; finger down at ({:.0f}, {:.0f})", next.at.x, next.at.y);
    }
    holding_ = next.at;
    candyTarget_ = next.piece;
}

void AutoplayAgent::carveByHand(const ff::Camera& camera) {
    // The player sees the piece go, even while its finger still moves, or sees that it will not,
    // and acts on it a reaction time later.
    const bool targetWhole = candyTarget_ && candyTarget_->compareTag(BuckleSugar::kRightTarget);
    const bool waitingForBreak =
        targetWhole && (!candyStrokes_.empty() || (holding_ && now() < candyGiveUpAt_));
    if (!waitingForBreak && !candyMoveAt_) candyMoveAt_ = now() + human_->reaction();
    if (strokeCandy() || !candyMoveAt_ || now() < *candyMoveAt_) return;
    candyMoveAt_.reset();

    CandySight sight = LookAtCandy(world_, camera);
    // The piece that would not break first, then the nearest ones.
    const glm::vec2 from = holding_ ? *holding_ : ff::UiSystem::of(world_).screenSize() * 0.5f;
    const auto order = [&](const OnScreen& p) {
        return p.piece == candyTarget_.get() ? -1.0f : glm::distance(p.at, from);
    };
    std::sort(sight.ring.begin(), sight.ring.end(),
              [&](const OnScreen& a, const OnScreen& b) { return order(a) < order(b); });
    const auto noisy = [&](glm::vec2 at, float spread) {
        return at + glm::vec2(human_->normal(0.0f, spread), human_->normal(0.0f, spread));
    };
    for (const OnScreen& next : sight.ring) {
        if (!holding_ || glm::distance(from, next.at) > kSlideReach * sight.width) break;
        const glm::vec2 aim = Leaning(sight, next.at, kLeanAway);
        if (!ClearOfShape(sight, from, aim)) continue;
        candyTarget_ = next.piece;
        strokeCandyTo(from, noisy(aim, kSlideSpreadPx), sight.width, false);
        return;
    }
    // Nothing beside it to slide to: the finger comes up and lands further out from the shape
    // than the piece, to slide in from there.
    if (holding_) lift("no ring piece beside this one is safe to slide to");
    const OnScreen& next = sight.ring.front();
    // A finger lands on the glass, however far out it meant to.
    const glm::vec2 screen = ff::UiSystem::of(world_).screenSize();
    const glm::vec2 landing =
        glm::clamp(noisy(Leaning(sight, next.at, kLandAway), kLandingSpreadPx), glm::vec2(0.0f), screen - 1.0f);
    strokeCandyTo(from, landing, sight.width, true);
    strokeCandyTo(landing, noisy(Leaning(sight, next.at, kLeanAway), kSlideSpreadPx), sight.width, false);
    candyTarget_ = next.piece;
}

void AutoplayAgent::strokeCandyTo(glm::vec2 from, glm::vec2 to, float pieceWidth, bool landing) {
    const double start = candyStrokes_.empty() ? now() : candyStrokes_.back().end;
    const double seconds =
        kStrokeBaseSeconds + kStrokeSecondsPerBit * std::log2(1.0 + double(glm::distance(from, to) / pieceWidth));
    candyStrokes_.push_back({from, to, start, start + seconds, landing});
}

bool AutoplayAgent::strokeCandy() {
    if (candyStrokes_.empty()) return false;
    const CandyStroke stroke = candyStrokes_.front();
    const double t = glm::clamp((now() - stroke.start) / (stroke.end - stroke.start), 0.0, 1.0);
    if (stroke.landing) {
        if (t < 1.0) return true;
        noteRisk("the finger landed on the shape");
        press(stroke.to);
        ff::log::info("autoplay: carving the ring; finger down at ({:.0f}, {:.0f})", stroke.to.x, stroke.to.y);
    } else {
        noteRisk("the finger slid onto the shape");
        world_.input().queuePointer(ff::PointerAction::Move, glm::mix(stroke.from, stroke.to, float(t)));
    }
    holding_ = glm::mix(stroke.from, stroke.to, float(t));
    if (t < 1.0) return true;
    candyStrokes_.pop_front();
    if (!candyStrokes_.empty()) return true;
    candyGiveUpAt_ = now() + kUnbrokenSeconds;
    return false;
}

void AutoplayAgent::stopCarvingByHand() {
    candyStrokes_.clear();
    candyMoveAt_.reset();
}

}  // namespace fivefold
