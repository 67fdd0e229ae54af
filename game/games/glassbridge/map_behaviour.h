// The glass bridge's map: on creation it lays out the rows of pane pairs, decides by a coin flip
// per row which pane breaks (tagged "DeadBoli"), places the win point one row past the last,
// stretches the side wall, places the end piece, creates the waiting runners, hands the win
// point to the player and the dispatcher, and freezes the scene until the start. It also plays
// the hint that lights each row's safe pane in turn, on real time.
#pragma once

#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/visual/mesh_renderer.h"
#include "game/games/glassbridge/path_queue.h"

#include <vector>

namespace fivefold::GlassBridge {

class GlassBridgeAI;

// Where the map puts things (metres): rows 6 apart from z = 11.54, panes at x = ±2.253.
inline constexpr float kPaneX = 2.253f;
inline constexpr float kPaneY = -0.43f;
inline constexpr float kFirstRowZ = 11.54f;
inline constexpr int kRowSpacing = 6;
inline constexpr float kEndPieceY = 1.51f;
inline constexpr float kEndPieceZ = 17.17366f;
inline constexpr float kRunnerX = 4.0f;
inline constexpr float kRunnerZ = 3.3f;
inline constexpr int kHintStepMilliseconds = 400;

class MapBehaviour : public ff::Component {
public:
    ff::TemplateRef boliLeft;
    ff::TemplateRef boliRight;
    ff::TemplateRef wall;
    ff::TemplateRef lan;  // the end piece
    ff::TemplateRef ai;   // a runner, its GlassBridgeAI disabled
    ff::Material boliMat;
    ff::Material boliHighLightMat;
    int glassNum = 1;
    int aiNum = 1;
    // The runners in departure order.
    std::shared_ptr<RefQueue<GlassBridgeAI>> aiQueueTemp = NewQueue<GlassBridgeAI>();
    // Each row's left pane (right pane), then the win point.
    SharedPathQueue leftPathQueueTemp = NewQueue<ff::GameObject>();
    SharedPathQueue rightPathQueueTemp = NewQueue<ff::GameObject>();
    // The left then the right pane of every row.
    SharedPathQueue allPathQueueTemp = NewQueue<ff::GameObject>();
    std::vector<ff::Ref<ff::GameObject>> liftBoli;  // each row's safe pane

    // Lights each safe pane, front row first, for 400 ms with 400 ms between, on real time (it
    // runs while the scene is frozen). Returns at once; ends with the scene.
    ff::Task<void> ShowLifeBoli();

    static void registerType(ff::TypeRegistry& types);

protected:
    void onCreate() override;
    void frameStep() override;  // the development key A unfreezes the scene (--dev runs)

private:
    void CreateMap();
    ff::GameObject* Copy(const ff::TemplateRef& source, const char* field);
};

}  // namespace fivefold::GlassBridge
