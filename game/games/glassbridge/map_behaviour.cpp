// The bridge's layout and the safe-path hint.
#include "game/games/glassbridge/map_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/world.h"
#include "game/games/glassbridge/glass_bridge_ai.h"
#include "game/games/glassbridge/glass_bridge_ai_manager.h"
#include "game/games/glassbridge/glass_bridge_player.h"
#include "game/presentation/development_run.h"
#include "game/shell/config.h"
#include "game/store/skin_manager.h"

namespace fivefold::GlassBridge {
namespace {

// The bridge is built once, on creation, from the configured numbers of rows and runners, and the
// queues filled on the way are what the player and the dispatcher later read. The win point is
// handed out before the runners are created, and the scene is frozen as the last step. The hint
// runs apart from this as a task that swaps the material on each safe pane's glass and back.
ff::MeshRenderer* GlassOf(const ff::GameObject& pane) {
    const ff::GameObject* glass = pane.findChild("Boli");
    return glass ? glass->getComponent<ff::MeshRenderer>() : nullptr;
}

}  // namespace

void MapBehaviour::registerType(ff::TypeRegistry& types) {
    // The row and runner counts are not among these fields; onCreate takes them from the
    // configuration table.
    ff::registerComponent<MapBehaviour>(types, "MapBehaviour")
        .field("boliLeft", &MapBehaviour::boliLeft)
        .field("boliRight", &MapBehaviour::boliRight)
        .field("wall", &MapBehaviour::wall)
        .field("lan", &MapBehaviour::lan)
        .field("ai", &MapBehaviour::ai)
        .field("boliMat", &MapBehaviour::boliMat)
        .field("boliHighLightMat", &MapBehaviour::boliHighLightMat)
        .order(-50);
}

void MapBehaviour::onCreate() {
    const ConfigTableSO& table = LoadedTable(world(), "MapBehaviour");
    // Both counts have to be set before CreateMap, which sizes everything by them.
    glassNum = table.glassNum;
    aiNum = table.aiNum;
    CreateMap();
}

ff::GameObject* MapBehaviour::Copy(const ff::TemplateRef& source, const char* field) {
    if (!source) {
        ff::log::error("MapBehaviour on '{}': {} names no template", gameObject().name(), field);
        return nullptr;
    }
    return &ff::instantiate(world(), *source.get());
}

void MapBehaviour::CreateMap() {
    ff::Random& random = world().random();
    for (int i = 0; i < glassNum; ++i) {
        // Rows 0, 1 and 2 lie at z = 11.54, 17.54 and 23.54.
        const float z = static_cast<float>(i) * static_cast<float>(kRowSpacing) + kFirstRowZ;
        ff::GameObject* left = Copy(boliLeft, "boliLeft");
        ff::GameObject* right = Copy(boliRight, "boliRight");
        if (!left || !right) return;
        left->transform().setPosition({-kPaneX, kPaneY, z});
        right->transform().setPosition({kPaneX, kPaneY, z});
        // One flip decides the whole row: exactly one pane gets the tag that landings test, and
        // the opposite one joins the list the hint lights up.
        const bool leftBreaks = random.range(0, 2) == 1;
        (leftBreaks ? left : right)->setTag(kDeadBoli);
        liftBoli.emplace_back(leftBreaks ? right : left);
        allPathQueueTemp->emplace_back(left);
        allPathQueueTemp->emplace_back(right);
        leftPathQueueTemp->emplace_back(left);
        rightPathQueueTemp->emplace_back(right);
    }
    // One win point ends both side queues.
    ff::GameObject& win = world().createObject("Win Point");
    // With 5 rows the last lies at z = 35.54 and the win point at 41.54, one more spacing on. Its
    // x of 0 keeps it apart from the panes.
    win.transform().setPosition({0.0f, 0.0f, static_cast<float>(glassNum * kRowSpacing) + kFirstRowZ});
    leftPathQueueTemp->emplace_back(&win);
    rightPathQueueTemp->emplace_back(&win);
    const glm::vec3 winPos = win.transform().position();
    // This must come before the runners are created, since each copies the dispatcher's winPos in
    // its own onCreate. The search includes disabled objects because the dispatcher is not enabled
    // yet.
    if (GlassBridgePlayer* player = world().findObjectOfType<GlassBridgePlayer>(true)) player->winPos = winPos;
    if (GlassBridgeAIManager* manager = world().findObjectOfType<GlassBridgeAIManager>(true))
        manager->winPos = winPos;

    // The length scale grows by 0.125 per row from 0.25 for a single one, so 5 rows give 0.75.
    if (ff::GameObject* side = Copy(wall, "wall"))
        side->transform().setLocalScale({1.0f, 1.0f, static_cast<float>(glassNum - 1) * 0.125f + 0.25f});
    // For 5 rows this gives z = 4 * 6 + 17.17366 = 41.17366, just short of the win point.
    if (ff::GameObject* end = Copy(lan, "lan"))
        end->transform().setPosition(
            {0.0f, kEndPieceY, static_cast<float>((glassNum - 1) * kRowSpacing) + kEndPieceZ});
    // Creation order is departure order. All runners wait at the same z before the first row, on a
    // random side, and without a template none are made.
    for (int k = 0; k < aiNum && ai; ++k) {
        const float x = random.range(0, 2) == 0 ? kRunnerX : -kRunnerX;
        ff::GameObject& runner = ff::instantiate(world(), *ai.get());
        runner.transform().setPosition({x, 0.0f, kRunnerZ});
        if (GlassBridgeAI* behaviour = runner.getComponent<GlassBridgeAI>())
            aiQueueTemp->emplace_back(behaviour);
        else
            ff::log::error("MapBehaviour on '{}': the runner template has no GlassBridgeAI", gameObject().name());
    }
    if (SkinManager::Exists(world())) SkinManager::Instance(world()).InitAISkin();
    // The scene stays frozen until the player's StartGame sets the scale back to 1.
    world().setTimeScale(0.0f);
}

ff::Task<void> MapBehaviour::ShowLifeBoli() {
    // The task sleeps inside this loop, so it walks a copy that later changes to the list cannot
    // disturb. Each pane takes 800 ms, which makes 4 seconds for 5 rows.
    for (const ff::Ref<ff::GameObject>& pane : std::vector(liftBoli)) {
        const ff::Ref<ff::MeshRenderer> glass(pane ? GlassOf(*pane) : nullptr);
        if (glass) glass->setMaterial(boliHighLightMat);
        co_await ff::Delay{kHintStepMilliseconds};
        // The handle is tested again because the glass may have gone during the wait.
        if (glass) glass->setMaterial(boliMat);
        co_await ff::Delay{kHintStepMilliseconds};
    }
}

void MapBehaviour::frameStep() {
    // This only restores the time scale: the player can jump, but the hint does not play and the
    // dispatcher stays disabled.
    if (world().input().keyDown("A") && DevelopmentRun(world())) world().setTimeScale(1.0f);
}

}  // namespace fivefold::GlassBridge
