// The dispatcher's departures and the passing on of reports.
#include "game/games/glassbridge/glass_bridge_ai_manager.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/games/glassbridge/glass_bridge_ai.h"
#include "game/games/glassbridge/map_behaviour.h"
#include "game/shell/config.h"

namespace fivefold::GlassBridge {

// Computer runners are released one by one from the map's queue, each numbered and given the path
// knowledge held at that moment. Afterwards a runner's report replaces the dispatcher's three path
// queues and its last element goes to the runner numbered one higher. Departures form a chain in
// which each run waits, sends one runner and starts the next run.
void GlassBridgeAIManager::onCreate() {
    glassBridgeAIDepartureInterval =
        LoadedTable(world(), "GlassBridgeAIManager").glassBridgeAIDepartureInterval;
}

void GlassBridgeAIManager::start() {
    mapBehaviour = world().findObjectOfType<MapBehaviour>();
    if (!mapBehaviour) {
        ff::log::warn("GlassBridgeAIManager on '{}': no MapBehaviour in the scene; no runner is sent",
                      gameObject().name());
        return;
    }
    aiQueue = mapBehaviour->aiQueueTemp;
    // The side queues are copied, since the player fills its own from the same map queues; the
    // runner queue above is shared, so departures empty the map's.
    EnqueueAll(*residualLeftPathQueue, *mapBehaviour->leftPathQueueTemp);
    EnqueueAll(*residualRightPathQueue, *mapBehaviour->rightPathQueueTemp);
    exploredPathQueue = NewQueue<ff::GameObject>();
    (void)AIBehaviour();
}

// One departure per run, each run starting the next: real time, so runners keep leaving while
// the scene is frozen and after the player's end, until the scene unloads.
ff::Task<void> GlassBridgeAIManager::AIBehaviour() {
    // An empty queue ends the chain. With three runners and an interval of 2 they leave after 2, 4
    // and 6 seconds, and the fourth run stops here.
    if (!aiQueue || aiQueue->empty()) co_return;
    co_await ff::Delay{glassBridgeAIDepartureInterval * 1000};
    activeAI = Dequeue(*aiQueue);
    if (activeAI) {
        // The queues must be filled before enabling, because the runner's start makes its first
        // jump due.
        InitAIQueue(*activeAI);
        activeAI->setEnabled(true);
    }
    (void)AIBehaviour();
}

void GlassBridgeAIManager::InitAIQueue(GlassBridgeAI& runner) {
    runner.aiID = ++glassBridgeAIIDNnm;
    EnqueueAll(*runner.residualLeftPathQueue, *residualLeftPathQueue);
    EnqueueAll(*runner.residualRightPathQueue, *residualRightPathQueue);
    EnqueueAll(*runner.exploredPathQueue, *exploredPathQueue);
}

void GlassBridgeAIManager::UpdateAllAIQueue(const GlassBridgeAI& reporter) {
    if (exploredPathQueue->empty()) return;
    for (GlassBridgeAI* runner : world().findObjectsOfType<GlassBridgeAI>(true)) {
        // With reporter 3 only runner 4 passes. Runners still waiting have number 0 and are
        // skipped; they get their knowledge in InitAIQueue.
        if (runner == &reporter || runner->aiID - reporter.aiID != 1) continue;
        runner->exploredPathQueue->push_back(exploredPathQueue->back());
        // Both side queues have equal length and end with the win point, so a size of 1 means no
        // rows are left to drop.
        if (runner->residualLeftPathQueue->size() > 1) {
            runner->residualLeftPathQueue->pop_front();
            runner->residualRightPathQueue->pop_front();
        }
    }
}

}  // namespace fivefold::GlassBridge
