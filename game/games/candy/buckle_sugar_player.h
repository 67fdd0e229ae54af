// The carving of the candy game: the round's candy template copied onto the table, and the test
// that breaks off the piece under a held finger in the physics steps of every fifth frame.
// Breaking the last piece of the ring around the shape wins; touching the shape, or running
// out of time, loses. After the win the carving stops, so a touch on the shape can no longer
// lose a round already won.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"

#include <glm/vec3.hpp>

namespace ff {
class GameObject;
}

namespace fivefold::BuckleSugar {

inline constexpr const char* kRightTarget = "RightTarget";
inline constexpr const char* kUnimportantRightTarget = "UnimportantRightTarget";
inline constexpr const char* kNegativeTarget = "NegativeTarget";
// Where the candy's copy lies on the table; the scene's camera frames this spot.
inline constexpr glm::vec3 kSugarPosition{-0.04f, 2.51f, 4.31f};
// The carving test runs only in the physics steps of frames whose count is a multiple of this.
inline constexpr std::uint64_t kTestedFrameInterval = 5;
inline constexpr float kBrokenPieceScale = 0.8f;

class BuckleSugarPlayer : public ff::Component {
public:
    int rightTargetNum = 0;  // pieces still tagged "RightTarget"
    ff::Event<> OnWinEvent;
    ff::Event<> OnLoseEvent;

    // Copies the round's candy template to kSugarPosition, keeping the template's rotation,
    // and counts its ring pieces. Without a template the round has nothing to carve.
    void InitSugar();
    // The scene's objects tagged "RightTarget".
    int FindAllRightTarget() const;

protected:
    void start() override;
    void fixedStep() override;

private:
    // The piece under the held pointer, if it is one of the candy's.
    ff::GameObject* PieceUnderPointer() const;
    void Break(ff::GameObject& piece);
};

}  // namespace fivefold::BuckleSugar
