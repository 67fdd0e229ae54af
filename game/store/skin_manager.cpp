// Dressing characters: the player's head anchor shows the saved hat; each computer-controlled
// head anchor gets a random hat two times in three. Only hats on active objects count.
#include "game/store/skin_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/visual/mesh_renderer.h"
#include "game/shell/save_manager.h"

#include <stdexcept>

namespace fivefold {

namespace {

constexpr const char* kPlayerHeadTop = "PlayerHeadTop";
constexpr const char* kAIHeadTop = "AIHeadTop";
constexpr const char* kNoSuchObject = "场景中没有该物体";

std::vector<ff::MeshRenderer*> hatsBelow(const ff::GameObject& anchor) {
    return anchor.getComponentsInChildren<ff::MeshRenderer>();
}

}  // namespace

void SkinManager::SetPlayerSkin() {
    ff::GameObject* anchor = nullptr;
    try {
        anchor = world().findWithTag(kPlayerHeadTop);
    } catch (const std::invalid_argument&) {
        ff::log::warn("{}", kNoSuchObject);
        return;
    }
    if (!anchor) return;
    const std::string wearing = SaveManager::Instance(world()).GetPlayerUsingHeadwear();
    for (ff::MeshRenderer* hat : hatsBelow(*anchor))
        hat->setEnabled(hat->gameObject().name() == wearing);
}

void SkinManager::InitAISkin() {
    std::vector<ff::GameObject*> anchors;
    try {
        anchors = world().findAllWithTag(kAIHeadTop);
    } catch (const std::invalid_argument&) {
        ff::log::warn("{}", kNoSuchObject);
        return;
    }
    ff::Random& random = world().random();
    for (ff::GameObject* anchor : anchors) {
        const std::vector<ff::MeshRenderer*> hats = hatsBelow(*anchor);
        // Skipped before any draw: an anchor with no hats has nothing to choose from.
        if (hats.empty()) continue;
        if (random.range(0, 3) == 0) continue;
        hats[static_cast<std::size_t>(random.range(0, static_cast<int>(hats.size())))]
            ->setEnabled(true);
    }
}

}  // namespace fivefold
