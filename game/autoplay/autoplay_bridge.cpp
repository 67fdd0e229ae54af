// The autoplay agent on the glass bridge: it watches the hint light each row's safe pane in
// turn and remembers the side, and where it missed a row's light, takes the side from a pane
// of that row that broke under a runner in front (the other one holds). It presses the left or
// right half of the screen, one press per row, each once its runner has landed and stands
// still, and past the last row one more press takes it to the win point. It reads the panes'
// looks and where the panes and its runner stand, never the game's record of which pane
// breaks.
#include "game/autoplay/autoplay_agent.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/panel.h"
#include "engine/visual/mesh_renderer.h"
#include "game/games/glassbridge/glass_bridge_player.h"
#include "game/games/glassbridge/map_behaviour.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace fivefold {
namespace {

// A runner that has not moved for this long has landed (it moves every frame of a jump).
constexpr double kLandedSeconds = 0.1;
// A runner lands a little short of a pane's centre; a row nearer than this ahead of it is the
// one it stands on.
constexpr float kRowReached = 1.0f;

struct BridgeRow {
    ff::GameObject* left;  // the pane on the left half of the screen
    ff::GameObject* right;
};

// A pane's glass, the mesh that lights up for the hint; null for anything that is no pane.
const ff::MeshRenderer* PaneGlass(const ff::GameObject& object) {
    const ff::GameObject* glass = object.findChild("Boli");
    if (!glass || !object.findChild("Suiboli")) return nullptr;
    return glass->getComponent<ff::MeshRenderer>();
}

bool Shattered(const ff::GameObject& pane) { return pane.findChild("Suiboli")->activeSelf(); }

// The rows, nearest first: the two panes that lie side by side at one distance along the
// bridge. The bridge runs away from the camera, so the pane further left in the world is the
// one further left on the screen.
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

// The side of a row that holds, as far as the screen shows it now: the pane lit like the
// hint's look, else the other pane of one that has shattered.
std::optional<AutoplayAgent::Half> SafeSideShown(const BridgeRow& row, const ff::Material& lit) {
    for (const auto& [pane, side, other] :
         {std::tuple{row.left, AutoplayAgent::Half::Left, AutoplayAgent::Half::Right},
          std::tuple{row.right, AutoplayAgent::Half::Right, AutoplayAgent::Half::Left}}) {
        if (Shattered(*pane)) return other;
        if (PaneGlass(*pane)->material() == lit) return side;
    }
    return std::nullopt;
}

const char* NameOf(AutoplayAgent::Half half) { return half == AutoplayAgent::Half::Left ? "left" : "right"; }

}  // namespace

void AutoplayAgent::playGlassBridge(UIManager& ui) {
    if (endTap()) return;
    const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, GlassBridge::kGlassBridgeView);
    const auto* map = world_.findObjectOfType<GlassBridge::MapBehaviour>();
    const auto* runner = world_.findObjectOfType<GlassBridge::GlassBridgePlayer>();
    if (!startTapped_ || !view || !view->isShown() || !map || !runner) return;

    const std::vector<BridgeRow> rows = BridgeRows(world_);
    bridgeSafe_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!bridgeSafe_[i]) bridgeSafe_[i] = SafeSideShown(rows[i], map->boliHighLightMat);

    const glm::vec3 at = runner->transform().position();
    const double now = ff::ticksToSeconds(world_.time().unscaledTime);
    if (runnerLastAt_ != at) runnerStillSince_ = now;
    runnerLastAt_ = at;
    if (now - runnerStillSince_ < kLandedSeconds) return;

    const auto next = std::find_if(rows.begin(), rows.end(), [&](const BridgeRow& row) {
        return row.left->transform().position().z > at.z + kRowReached;
    });
    const std::size_t index = static_cast<std::size_t>(next - rows.begin());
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
    if (!bridgeCrossing_) ff::log::info("autoplay: crossing the bridge; {} rows", rows.size());
    bridgeCrossing_ = true;
    bridgeWaiting_ = false;
    if (next == rows.end())
        ff::log::info("autoplay: past the last row; pressed at ({:.0f}, {:.0f}) for the end", point->x, point->y);
    else
        ff::log::info("autoplay: row {} of {}: the {} pane holds; pressed at ({:.0f}, {:.0f})", index + 1,
                      rows.size(), NameOf(*side), point->x, point->y);
    // A press the game did not take (the runner does not set off) is tried again after as long.
    runnerStillSince_ = now;
}

}  // namespace fivefold
