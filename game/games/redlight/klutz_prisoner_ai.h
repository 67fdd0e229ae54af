// The computer-controlled runners of the red-light race and the spawner that makes them. A
// runner never decides to stop or start: it obeys the warden's turns, stopping after a random
// reaction delay, and drops out when it arrives, is caught, or the player's game ends.
#pragma once

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/handle.h"

namespace ff {
class Animator;
}

namespace fivefold::Klutz {

class KlutzPlayer;
class KlutzWardenAI;

enum class PrisonerAIRotMode { Random = 0, TurnLeft = 1, TurnRight = 2 };

class KlutzPrisonerAI : public ff::Component {
public:
    bool isMoving = false;  // what the warden's kill test reads
    bool isAiCanMove = true;
    bool isArrivalTerminal = false;
    float prisonerAIMoveSpeed = 0.0f;  // units per second
    ff::Ref<KlutzWardenAI> m_klutzWardenAI;
    ff::Ref<KlutzPlayer> m_klutzPlayer;
    // Raised at every unload: on arrival and when the component is removed.
    ff::Event<> onPrisonerAIArrivalTerminal;
    ff::Ref<ff::Animator> klutzPrisonerAIAni;

    void Move();
    void Stop();
    ff::Routine StopIE();
    // Freezes the runner for good: this component and its animator go.
    void StopBehaviour();

protected:
    void onCreate() override;
    void onEnable() override;
    void start() override;
    void frameStep() override;
    void triggerEnter(ff::Component& otherCollider) override;
    void onDestroy() override;

private:
    bool ListensToWarden() const;
    void Load();
    void UnLoad();
    void SetPrisonerAIMoveSpeed();
    void SetPrisonerAIMovingDirection(PrisonerAIRotMode prisonerAIRotMode);
    void ArrivalTerminal();

    bool isWardenFound = false;
    ff::Subscription turnForwardSub = 0;
    ff::Subscription turnBackSub = 0;
    ff::Subscription playerDeathSub = 0;
    ff::Subscription playerWinSub = 0;
};

class KlutzPrisonerAIMaker : public ff::Component {
public:
    int m_prisonerNum = 0;
    ff::TemplateRef m_prisonerTemplate;

    static constexpr int kMaxPrisoners = 20;

protected:
    void start() override;

private:
    void InitPrisoners();
};

}  // namespace fivefold::Klutz
