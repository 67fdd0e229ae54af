// The candy's placement and the carving test.
#include "game/games/candy/buckle_sugar_player.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/camera.h"
#include "game/audio/audio_manager.h"
#include "game/shell/config.h"

namespace fivefold::BuckleSugar {
namespace {

// Tells the candy's pieces from other objects by tag, and the tags also hold the carving's
// progress. A tested physics step first turns a time-out into the lose event, then casts a ray
// from the held pointer and breaks the piece it meets. Breaking a ring piece clears its tag and
// recounts the rest, and a count of zero raises the win event.
bool IsPiece(const ff::GameObject& object) {
    return object.compareTag(kNegativeTarget) || object.compareTag(kRightTarget) ||
           object.compareTag(kUnimportantRightTarget);
}

}  // namespace

void BuckleSugarPlayer::start() { InitSugar(); }

void BuckleSugarPlayer::InitSugar() {
    const auto& table = IDC::Instance(world()).configTableSO;
    if (!table || !table->sugarTemplate) {
        ff::log::error("BuckleSugarPlayer on '{}': the tuning table names no sugarTemplate; "
                       "expected a candy template, so there is nothing to carve",
                       gameObject().name());
    } else {
        ff::GameObject& sugar = ff::instantiate(world(), *table->sugarTemplate.get());
        sugar.transform().setPosition(kSugarPosition);
    }
    // Counted after the copy is made, so its pieces are included. The search covers the whole
    // world, so any other object with the tag counts too.
    rightTargetNum = FindAllRightTarget();
}

int BuckleSugarPlayer::FindAllRightTarget() const {
    return static_cast<int>(world().findAllWithTag(kRightTarget).size());
}

void BuckleSugarPlayer::fixedStep() {
    // Frames are counted, not physics steps: two steps in frame 10 both test, and those of frames
    // 11 to 14 do nothing, so a time-out can wait a few frames.
    if (world().time().frameCount % kTestedFrameInterval != 0) return;
    IDC& idc = IDC::Instance(world());
    if (idc.isTimeOut) {
        OnLoseEvent.raise();
        // Cleared once raised, so one time-out gives one lose event.
        idc.isTimeOut = false;
    }
    if (!world().input().pointerHeld()) return;
    if (ff::GameObject* piece = PieceUnderPointer()) Break(*piece);
}

ff::GameObject* BuckleSugarPlayer::PieceUnderPointer() const {
    const ff::Camera* camera = ff::Camera::main(world());
    ff::PhysicsWorld* physics = ff::PhysicsWorld::find(world());
    if (!camera || !physics) return nullptr;
    const auto hit = physics->raycastFromScreen(*camera, world().input().pointerPosition(),
                                                ff::UiSystem::of(world()).screenSize());
    // A hit on anything without a piece's tag counts as no piece.
    if (!hit || !hit->object || !IsPiece(*hit->object)) return nullptr;
    return hit->object.get();
}

void BuckleSugarPlayer::Break(ff::GameObject& piece) {
    PlayEffect(world(), "Broken Biscuit");
    piece.transform().setLocalScale(glm::vec3(kBrokenPieceScale));
    // A piece of the shape stays tagged, so a test with nobody listening can meet it again
    // on its way down; it keeps the one body it was given.
    if (!piece.getComponent<ff::Rigidbody>()) piece.addComponent<ff::Rigidbody>().useGravity = true;
    if (piece.compareTag(kNegativeTarget)) {
        OnLoseEvent.raise();
        return;
    }
    // Read before the tag is overwritten, since the recount is for ring pieces only.
    const bool wasRingPiece = piece.compareTag(kRightTarget);
    // Without its tag the piece is no longer found under the pointer or counted.
    piece.setTag("Untagged");
    if (!wasRingPiece) return;
    rightTargetNum = FindAllRightTarget();
    ff::log::info("{}", rightTargetNum);
    // Reached only after a ring piece breaks: from two pieces, the first break leaves 1 and the
    // second 0, which wins. A candy with no ring pieces never wins.
    if (rightTargetNum <= 0) {
        // The carving is over: a later touch on the shape must not lose a round already won.
        setEnabled(false);
        OnWinEvent.raise();
    }
}

}  // namespace fivefold::BuckleSugar
