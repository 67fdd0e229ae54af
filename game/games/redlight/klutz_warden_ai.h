// The warden of the red-light field: the light cycle (green, yellow, red, yellow) on the game's
// view, the turns of its model, and the kill test that catches every runner moving while it
// watches. It also keeps the AI runners still in play.
#pragma once

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/vec4.hpp>

#include <vector>

namespace ff {
class Animator;
}

namespace fivefold::Klutz {

class KlutzPlayer;
class KlutzPrisonerAI;

enum class CleanType { WinPrisoner = 0, DiePrisoner = 1 };

class KlutzWardenAI : public ff::Component {
public:
    // Replaced whole by the spawner before the warden's first frame.
    std::vector<ff::Ref<KlutzPrisonerAI>> klutzPrisonerAIs;
    ff::Ref<KlutzPlayer> klutzPlayer;
    bool isKilling = false;
    bool isPlayerMoving = false;  // written by the player runner
    ff::Event<> onWardenTurnForward;
    ff::Event<> onWardenTurnBack;
    ff::Ref<ff::Animator> klutzWardenAni;  // scene data; its own object's when unset

    // WinPrisoner drops the runners that arrived; DiePrisoner catches the player and the AI
    // runners that are moving.
    void KlutzPrisonerAIs(CleanType cleanType);
    // Removes this component and the warden's animator: the cycle and the kill test end.
    void StopBehaviour();
    // One pass of the light cycle per iteration, in scaled game time.
    ff::Routine WardenAIBehaviour();

protected:
    void start() override;
    void fixedStep() override;

private:
    void CatchMovingRunners();
    void DropArrivedRunners();
    void CrossFade(const char* state);
};

// The three light images of "View - WoodenMan".
inline constexpr const char* kGreenLight = "Green Light";
inline constexpr const char* kYellowLight = "Yellow Light";
inline constexpr const char* kRedLight = "Red Light";
// A lit light shows its own sprite; a dark one is tinted black. The warden writes only these.
inline constexpr glm::vec4 kLightLit{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kLightDark{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace fivefold::Klutz
