// The warden's light cycle and kill test.
#include "game/games/redlight/klutz_warden_ai.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/games/redlight/klutz_common.h"
#include "game/games/redlight/klutz_player.h"
#include "game/games/redlight/klutz_prisoner_ai.h"
#include "game/games/redlight/klutz_ray_gun.h"
#include "game/ui/ui_manager.h"

namespace fivefold::Klutz {
namespace {

// Looked up in the registry at every change; a light the view lacks is skipped.
void SetLight(const ff::World& world, const char* name, const glm::vec4& color) {
    if (!UIManager::Exists(world)) return;
    if (ff::UiImage* image = UIManager::LookUp(UIManager::Instance(world).imageDic, name))
        image->color = color;
}

}  // namespace

void KlutzWardenAI::start() {
    klutzPlayer = world().findObjectOfType<KlutzPlayer>();
    const ff::Ref<KlutzWardenAI> self(this);
    if (klutzPlayer)
        klutzPlayer->onPlayerDeath.subscribe([self] {
            if (self) self->StopBehaviour();
        });
    // Only the runners listed now are watched for arrival.
    for (const ff::Ref<KlutzPrisonerAI>& runner : klutzPrisonerAIs)
        if (runner)
            runner->onPrisonerAIArrivalTerminal.subscribe([self] {
                if (self) self->KlutzPrisonerAIs(CleanType::WinPrisoner);
            });
    if (!klutzWardenAni) klutzWardenAni = gameObject().getComponent<ff::Animator>();
    SetLight(world(), kGreenLight, kLightDark);
    SetLight(world(), kYellowLight, kLightDark);
    SetLight(world(), kRedLight, kLightDark);
    startRoutine(WardenAIBehaviour());
}

void KlutzWardenAI::CrossFade(const char* state) {
    klutzWardenAni->crossFade(state, LoadedTable(world(), "KlutzWardenAI").aniCrossFadeFloat);
}

ff::Routine KlutzWardenAI::WardenAIBehaviour() {
    // Each pass starts the next at once, so the green light and the end of kill mode fall in
    // the frame in which onWardenTurnBack restarts the runners, with no physics step between.
    while (true) {
        isKilling = false;
        SetLight(world(), kGreenLight, kLightLit);
        SetLight(world(), kYellowLight, kLightDark);
        CrossFade("Idle");
        co_await ff::WaitSeconds{LoadedTable(world(), "KlutzWardenAI").waitHintTunrForwardTime};

        ff::log::info("KlutzWardenAI马上要转身了!!!");
        SetLight(world(), kYellowLight, kLightLit);
        SetLight(world(), kGreenLight, kLightDark);
        co_await ff::WaitSeconds{LoadedTable(world(), "KlutzWardenAI").waitForwardTime};

        ff::log::info("KlutzWardenAI转身了!!!");
        SetLight(world(), kRedLight, kLightLit);
        SetLight(world(), kYellowLight, kLightDark);
        CrossFade("EnemyTurnForward");
        // The request takes effect at the next animation step: this is the state being left,
        // and a fifth of it is the runners' grace time.
        const double graceTime = klutzWardenAni->currentLength() / 5.0;
        onWardenTurnForward.raise();
        co_await ff::WaitSeconds{graceTime};

        ff::log::info("开始屠杀");
        isKilling = true;
        co_await ff::WaitSeconds{LoadedTable(world(), "KlutzWardenAI").waitHintTunrBackTime};

        SetLight(world(), kYellowLight, kLightLit);
        SetLight(world(), kRedLight, kLightDark);
        co_await ff::WaitSeconds{LoadedTable(world(), "KlutzWardenAI").waitBackTime};

        CrossFade("EnemyTurnBack");
        co_await ff::WaitSeconds{klutzWardenAni->currentLength()};

        onWardenTurnBack.raise();
    }
}

void KlutzWardenAI::fixedStep() {
    if (isKilling) KlutzPrisonerAIs(CleanType::DiePrisoner);
}

void KlutzWardenAI::KlutzPrisonerAIs(CleanType cleanType) {
    switch (cleanType) {
        case CleanType::DiePrisoner: CatchMovingRunners(); break;
        case CleanType::WinPrisoner: DropArrivedRunners(); break;
    }
}

void KlutzWardenAI::CatchMovingRunners() {
    if (isPlayerMoving && klutzPlayer) klutzPlayer->onPlayerDeath.raise();
    // Removals wait for the end of the frame, so runners frozen by the death callbacks above
    // are still examined here.
    std::vector<ff::Ref<KlutzPrisonerAI>> caught;
    for (const ff::Ref<KlutzPrisonerAI>& runner : klutzPrisonerAIs)
        if (runner && runner->isMoving) caught.push_back(runner);
    for (const ff::Ref<KlutzPrisonerAI>& runner : caught) {
        ff::GameObject& body = runner->gameObject();
        ff::log::info("{}输了", body.name());
        std::erase(klutzPrisonerAIs, runner);
        world().destroy(*runner);
        KlutzRayGun::Instance(world()).Shoot(body);
    }
}

void KlutzWardenAI::DropArrivedRunners() {
    std::vector<ff::Ref<KlutzPrisonerAI>> arrived;
    for (const ff::Ref<KlutzPrisonerAI>& runner : klutzPrisonerAIs)
        if (runner && runner->isArrivalTerminal) arrived.push_back(runner);
    for (const ff::Ref<KlutzPrisonerAI>& runner : arrived) {
        ff::log::info("{}赢了", runner->gameObject().name());
        std::erase(klutzPrisonerAIs, runner);
    }
}

void KlutzWardenAI::StopBehaviour() {
    world().destroy(*this);
    if (klutzWardenAni) world().destroy(*klutzWardenAni);
}

}  // namespace fivefold::Klutz
