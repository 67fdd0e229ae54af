// The glass bridge's dispatcher: disabled until the start, it then sends the computer runners
// onto the bridge one at a time at a fixed real-time interval, gives each its number and what is
// known of the path when it leaves, and passes every new report to the runner sent right after
// the reporting one. Its path fields are the reporting runner's own queues, shared, from the
// first report on. The departures are tied to this component: they end with its scene.
#pragma once

#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/games/glassbridge/path_queue.h"

#include <glm/vec3.hpp>

namespace fivefold::GlassBridge {

class GlassBridgeAI;
class MapBehaviour;

class GlassBridgeAIManager : public ff::Component {
public:
    std::shared_ptr<RefQueue<GlassBridgeAI>> aiQueue;  // the map's own runner queue
    SharedPathQueue residualLeftPathQueue = NewQueue<ff::GameObject>();
    SharedPathQueue residualRightPathQueue = NewQueue<ff::GameObject>();
    SharedPathQueue exploredPathQueue = NewQueue<ff::GameObject>();
    ff::Ref<MapBehaviour> mapBehaviour;
    ff::Ref<GlassBridgeAI> activeAI;  // the runner sent last
    glm::vec3 winPos{0.0f};           // written by the map
    int glassBridgeAIDepartureInterval = 1;  // seconds
    int glassBridgeAIIDNnm = 0;              // runners sent so far

    // The news of `reporter` (the last element of exploredPathQueue) to the runner sent right
    // after it, which also drops one row of its residual queues, never the win point.
    void UpdateAllAIQueue(const GlassBridgeAI& reporter);

protected:
    void onCreate() override;
    void start() override;  // when the start button first enables it

private:
    ff::Task<void> AIBehaviour();
    void InitAIQueue(GlassBridgeAI& runner);
};

}  // namespace fivefold::GlassBridge
