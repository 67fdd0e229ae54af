// The autoplay agent on the glass bridge: it watches the hint light each row's safe pane in
// turn and remembers the side, and where it missed a row's light, takes the side from a pane
// of that row that broke under a runner in front (the other one holds). It presses the left or
// right half of the screen, one press per row, each once its runner has landed and stands
// still, and past the last row one more press takes it to the win point. It reads the panes'
// looks and where the panes and the runners stand, never the game's record of which pane
// breaks. The human-like player watches the whole hint before it sets off, remembers only so
// much of it, also trusts a pane a runner stands on, waits for the runners to show a row it is
// unsure of while the countdown allows, and presses a reaction time late and a finger's
// landing error off its aim.
#include "game/autoplay/autoplay_agent.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/mesh_renderer.h"
#include "game/games/glassbridge/glass_bridge_ai.h"
#include "game/games/glassbridge/glass_bridge_player.h"
#include "game/games/glassbridge/map_behaviour.h"
#include "game/ui/ui_manager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace fivefold {
namespace {

using Half = AutoplayAgent::Half;
using BridgeRow = AutoplayAgent::BridgeRow;

// A runner that has not moved for this long has landed (it moves every frame of a jump).
constexpr double kLandedSeconds = 0.1;
// A runner lands a little short of a pane's centre; a row nearer than this ahead of it is the
// one it stands on.
constexpr float kRowReached = 1.0f;

// The human-like player's memory of the hint, a left-right sequence seen once: the span of a
// spatial sequence an adult repeats back after one showing is about five, a little more or
// less from one person to the next. Within the span a row is kept, and sure, but for a rare
// slip; past it each further row is half as likely to be kept, and one kept is only a hunch,
// more often wrong.
constexpr float kSpanRows = 5.0f;
constexpr float kSpanDeviation = 1.0f;
constexpr int kSpanFewest = 3;
constexpr int kSpanMost = 8;
constexpr float kKeptPerRowPastSpan = 0.5f;
constexpr float kSlipWithinSpan = 0.01f;
constexpr float kSlipPastSpan = 0.15f;
// The hint's lights come 400 ms apart; with none for this long it is over.
constexpr double kHintOverSeconds = 1.0;
// A runner that has stood this long on a pane that did not break shows that the pane holds.
constexpr double kStandingSeconds = 0.3;
constexpr float kStandsOn = 0.5f;
// A fingertip lands a few millimetres off where it is aimed.
constexpr float kAimDeviationPixels = 10.0f;
// Unsure of the next row, the human-like player goes on only when the countdown gets as low as
// a comfortable time for each press still to make and some to spare.
constexpr int kSecondsPerPressLeft = 2;
constexpr int kSpareSeconds = 5;

constexpr const char* kGuessedRisk = "guessed a row";
constexpr const char* kMemoryRisk = "misremembered the hint";
constexpr const char* kHunchRisk = "went by a wrong hunch of the hint";
constexpr const char* kLandingRisk = "the finger landed on the other half";

// A pane's glass, the mesh that lights up for the hint; null for anything that is no pane.
const ff::MeshRenderer* PaneGlass(const ff::GameObject& object) {
    const ff::GameObject* glass = object.findChild("Boli");
    if (!glass || !object.findChild("Suiboli")) return nullptr;
    return glass->getComponent<ff::MeshRenderer>();
}

bool Shattered(const ff::GameObject& pane) { return pane.findChild("Suiboli")->activeSelf(); }

// The rows, nearest first. The bridge runs away from the camera, so the pane further left in
// the world is the one further left on the screen.
std::vector<BridgeRow> BridgeRows(ff::World& world) {
    std::vector<ff::GameObject*> panes;
    for (ff::GameObject* root : world.roots())
        if (PaneGlass(*root)) panes.push_back(root);
    const auto along = [](const ff::GameObject* pane) { return pane->transform().position().z; };
    std::sort(panes.begin(), panes.end(), [&](const ff::GameObject* a, const ff::GameObject* b) {
        if (along(a) != along(b)) return along(a) < along(b);
        return a->transform().position().x < b->transform().position().x;
    });
    std::vector<BridgeRow> rows;
    for (std::size_t i = 0; i + 1 < panes.size(); ++i) {
        if (std::abs(along(panes[i]) - along(panes[i + 1])) >= 0.01f) continue;
        rows.push_back({panes[i], panes[i + 1]});
        ++i;
    }
    return rows;
}

Half Other(Half side) { return side == Half::Left ? Half::Right : Half::Left; }

// The side lit like the hint's look now, if any.
std::optional<Half> LitSide(const BridgeRow& row, const ff::Material& lit) {
    if (PaneGlass(*row.left)->material() == lit) return Half::Left;
    if (PaneGlass(*row.right)->material() == lit) return Half::Right;
    return std::nullopt;
}

// The other side of a pane that has shattered, if any.
std::optional<Half> BrokenSide(const BridgeRow& row) {
    if (Shattered(*row.left)) return Half::Right;
    if (Shattered(*row.right)) return Half::Left;
    return std::nullopt;
}

// The side of a row that holds as far as the hint and the panes show it now.
std::optional<Half> SafeSideShown(const BridgeRow& row, const ff::Material& lit) {
    if (const std::optional<Half> broken = BrokenSide(row)) return broken;
    return LitSide(row, lit);
}

// The side of an unbroken pane of the row that one of the standing runners stands on, if any.
std::optional<Half> StoodOn(const BridgeRow& row, const std::vector<glm::vec3>& standing) {
    for (const glm::vec3& at : standing)
        for (const auto& [pane, side] : {std::pair{row.left, Half::Left}, std::pair{row.right, Half::Right}})
            if (!Shattered(*pane) && glm::distance(at, pane->transform().position()) < kStandsOn) return side;
    return std::nullopt;
}

// What the human-like player keeps of the hint's row `index` (from 0), whose lit side it saw.
void Remember(HumanLimits& human, int span, std::size_t index, Half seen, AutoplayAgent::BridgeRowKnown& known) {
    const int past = static_cast<int>(index) + 1 - span;
    known.sure = past <= 0;
    if (!known.sure && !human.chance(std::pow(kKeptPerRowPastSpan, static_cast<float>(past)))) return;
    known.recalled = human.chance(known.sure ? kSlipWithinSpan : kSlipPastSpan) ? Other(seen) : seen;
}

const char* NameOf(Half half) { return half == Half::Left ? "left" : "right"; }

// The line for a press that takes the runner on: `what` tells the side and why.
void LogPress(bool& crossing, std::size_t index, std::size_t rows, const std::string& what, glm::vec2 point) {
    if (!crossing) ff::log::info("autoplay: crossing the bridge; {} rows", rows);
    crossing = true;
    if (index == rows)
        ff::log::info("autoplay: past the last row; pressed at ({:.0f}, {:.0f}) for the end", point.x, point.y);
    else
        ff::log::info("autoplay: row {} of {}: {}; pressed at ({:.0f}, {:.0f})", index + 1, rows, what, point.x,
                      point.y);
}

}  // namespace

void AutoplayAgent::playGlassBridge(UIManager& ui) {
    if (endTap()) return;
    const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, GlassBridge::kGlassBridgeView);
    const auto* map = world_.findObjectOfType<GlassBridge::MapBehaviour>();
    const auto* runner = world_.findObjectOfType<GlassBridge::GlassBridgePlayer>();
    if (!startTapped_ || !view || !view->isShown() || !map || !runner) return;

    const std::vector<BridgeRow> rows = BridgeRows(world_);
    if (human_) {
        watchBridgeAsHuman(rows, map->boliHighLightMat);
    } else {
        bridgeSafe_.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!bridgeSafe_[i]) bridgeSafe_[i] = SafeSideShown(rows[i], map->boliHighLightMat);
    }

    const glm::vec3 at = runner->transform().position();
    if (runnerLastAt_ != at) runnerStillSince_ = now();
    runnerLastAt_ = at;
    if (now() - runnerStillSince_ < kLandedSeconds) return;

    const auto next = std::find_if(rows.begin(), rows.end(), [&](const BridgeRow& row) {
        return row.left->transform().position().z > at.z + kRowReached;
    });
    const std::size_t index = static_cast<std::size_t>(next - rows.begin());
    if (human_) {
        jumpBridgeAsHuman(index, rows.size());
        return;
    }
    // Past the last row either side leads to the win point.
    const std::optional<Half> side = next == rows.end() ? Half::Left : bridgeSafe_[index];
    if (!side) {
        if (!bridgeWaiting_)
            ff::log::info("autoplay: row {} of {} was not seen lit; waiting for a runner to break it", index + 1,
                          rows.size());
        bridgeWaiting_ = true;
        return;
    }
    const std::optional<glm::vec2> point = pressFree(*side);
    if (!point) return;
    bridgeWaiting_ = false;
    LogPress(bridgeCrossing_, index, rows.size(), fmt::format("the {} pane holds", NameOf(*side)), *point);
    // A press the game did not take (the runner does not set off) is tried again after as long.
    runnerStillSince_ = now();
}

void AutoplayAgent::watchBridgeAsHuman(const std::vector<BridgeRow>& rows, const ff::Material& lit) {
    if (!bridgeSpan_) {
        bridgeSpan_ = std::clamp(static_cast<int>(std::lround(human_->normal(kSpanRows, kSpanDeviation))),
                                 kSpanFewest, kSpanMost);
        bridgeLitAt_ = now();
        ff::log::info("autoplay: watching the hint; it keeps a sequence of about {} sides", *bridgeSpan_);
    }
    std::vector<RunnerSeen> runners;
    std::vector<glm::vec3> standing;
    for (GlassBridge::GlassBridgeAI* other : world_.findObjectsOfType<GlassBridge::GlassBridgeAI>(true)) {
        const ff::Ref<ff::GameObject> figure(&other->gameObject());
        const glm::vec3 at = figure->transform().position();
        const auto was = std::find_if(bridgeRunners_.begin(), bridgeRunners_.end(),
                                      [&](const RunnerSeen& seen) { return seen.figure == figure; });
        runners.push_back({figure, at, was != bridgeRunners_.end() && was->at == at ? was->stillSince : now()});
        if (now() - runners.back().stillSince >= kStandingSeconds) standing.push_back(at);
    }
    bridgeRunners_ = std::move(runners);

    bridgeKnown_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BridgeRowKnown& known = bridgeKnown_[i];
        if (const std::optional<Half> side = LitSide(rows[i], lit)) {
            bridgeLitAt_ = now();
            if (!known.hintSeen) Remember(*human_, *bridgeSpan_, i, *side, known);
            known.hintSeen = true;
        }
        if (known.shown) continue;
        known.shown = BrokenSide(rows[i]);
        if (!known.shown) known.shown = StoodOn(rows[i], standing);
        if (known.shown)
            ff::log::info("autoplay: a runner showed row {} of {}: the {} pane holds ({} s on the countdown)", i + 1,
                          rows.size(), NameOf(*known.shown), countdownShown_.value_or(-1));
    }
}

void AutoplayAgent::jumpBridgeAsHuman(std::size_t index, std::size_t rows) {
    const bool hintOver = now() - *bridgeLitAt_ > kHintOverSeconds ||
                          std::all_of(bridgeKnown_.begin(), bridgeKnown_.end(),
                                      [](const BridgeRowKnown& known) { return known.hintSeen; });
    if (!hintOver) return;
    // Past the last row either side leads to the win point.
    std::optional<Half> side = index == rows ? std::optional(Half::Left) : bridgeKnown_[index].shown;
    const char* risk = nullptr;
    if (!side && bridgeKnown_[index].sure) {
        side = bridgeKnown_[index].recalled;
        risk = kMemoryRisk;
    }
    // What it sees of the row since it made up its mind may change it; a guess stands while
    // the row stays unknown.
    if (bridgeJump_ && (bridgeJump_->row != index || (side && *side != bridgeJump_->side))) bridgeJump_.reset();
    if (bridgeJump_ && side) bridgeJump_->risk = risk;
    if (!bridgeJump_) {
        if (!side) {
            const int pressesLeft = static_cast<int>(rows - index) + 1;
            if (!countdownShown_ || *countdownShown_ > pressesLeft * kSecondsPerPressLeft + kSpareSeconds) {
                if (!bridgeWaiting_)
                    ff::log::info("autoplay: row {} of {} is not remembered for sure; waiting for a runner to show it",
                                  index + 1, rows);
                bridgeWaiting_ = true;
                return;
            }
            // With a hunch it goes by the hunch, without one it guesses.
            const std::optional<Half> hunch = bridgeKnown_[index].recalled;
            side = hunch ? *hunch : human_->chance(0.5f) ? Half::Left : Half::Right;
            risk = hunch ? kHunchRisk : kGuessedRisk;
        }
        bridgeJump_ = BridgeJump{index, *side, now() + human_->reaction(), risk};
    }
    if (now() < bridgeJump_->at) return;

    const std::optional<glm::vec2> aim = freePoint(bridgeJump_->side);
    if (!aim) return;
    const glm::vec2 point = *aim + glm::vec2(human_->normal(0.0f, kAimDeviationPixels),
                                             human_->normal(0.0f, kAimDeviationPixels));
    press(point);
    holding_ = point;
    const float middle = ff::UiSystem::of(world_).screenSize().x / 2.0f;
    const bool landedLeft = point.x < middle;
    if (landedLeft != (bridgeJump_->side == Half::Left)) noteRisk(kLandingRisk);
    else if (bridgeJump_->risk) noteRisk(bridgeJump_->risk);
    const std::string why = bridgeJump_->risk == kGuessedRisk  ? "guesses"
                            : bridgeJump_->risk == kHunchRisk  ? "has a hunch of"
                            : bridgeJump_->risk == kMemoryRisk ? "remembers the hint lit"
                                                               : "a runner showed";
    bridgeWaiting_ = false;
    LogPress(bridgeCrossing_, index, rows, fmt::format("{} the {} pane", why, NameOf(bridgeJump_->side)), point);
    bridgeJump_.reset();
    // A press the game did not take (the runner does not set off) is made again a reaction later.
    runnerStillSince_ = now();
}

}  // namespace fivefold
