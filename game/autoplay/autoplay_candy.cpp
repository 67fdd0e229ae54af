// The autoplay agent in the candy game: it carves the ring around the shape the way a careful
// player would, with a finger held over one ring piece at a time until it breaks off, and
// never over the shape. The ring pieces are the darker ones it sees on the screen; it reads
// where they lie through the main camera, as a player's eye would, and acts only by pointer
// input.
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

#include <glm/geometric.hpp>

#include <limits>

namespace fivefold {
namespace {

constexpr const char* kCandyView = "View - BuckleSugar";
// A cut-scene may hold its camera still for a moment between moves; a view that has not moved
// for this long has settled.
constexpr double kSettledSeconds = 0.5;

struct OnScreen {
    ff::GameObject* piece = nullptr;
    glm::vec2 at{0.0f};
};

// The unbroken ring piece whose centre shows nearest to `from`, among those on the screen.
OnScreen NearestRingPiece(ff::World& world, const ff::Camera& camera, glm::vec2 from) {
    const glm::vec2 screen = ff::UiSystem::of(world).screenSize();
    OnScreen best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (ff::GameObject* piece : world.findAllWithTag(BuckleSugar::kRightTarget)) {
        const ff::ScreenPoint p = camera.worldToScreen(piece->transform().position(), screen);
        const bool visible = p.inFront && p.position.x >= 0.0f && p.position.y >= 0.0f &&
                             p.position.x < screen.x && p.position.y < screen.y;
        const float distance = glm::distance(p.position, from);
        if (visible && distance < bestDistance) {
            bestDistance = distance;
            best = {piece, p.position};
        }
    }
    return best;
}

}  // namespace

void AutoplayAgent::playCandy(UIManager& ui) {
    const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, kCandyView);
    const ff::Camera* camera = ff::Camera::main(world_);
    if (!startTapped_ || !view || !view->isShown() || !camera) {
        if (holding_) lift("the carving is over");
        lastCameraPose_.reset();
        return;
    }
    // A finger held while the view still moves would slide over other pieces, the shape's too:
    // like a player, the agent waits for the camera to settle.
    const glm::mat4 pose = camera->transform().worldMatrix();
    const double now = ff::ticksToSeconds(world_.time().unscaledTime);
    if (lastCameraPose_ != pose) cameraStillSince_ = now;
    lastCameraPose_ = pose;
    if (now - cameraStillSince_ < kSettledSeconds) {
        if (holding_) lift("the view is moving");
        return;
    }
    // Held until the tested frame that breaks it re-tags the piece.
    if (holding_ && candyTarget_ && candyTarget_->compareTag(BuckleSugar::kRightTarget)) return;

    const glm::vec2 from = holding_ ? *holding_ : ff::UiSystem::of(world_).screenSize() * 0.5f;
    const OnScreen next = NearestRingPiece(world_, *camera, from);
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

}  // namespace fivefold
