// Driving a world frame by frame on its clock (1/60 s a frame on the virtual clock), and a tap
// through the real pointer path.
#pragma once

#include "engine/scene/world.h"

#include <glm/vec2.hpp>

namespace fftest {

inline void steps(ff::World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.step();
}

// Frames of 1/60 s until at least seconds have passed.
inline void advance(ff::World& world, double seconds) {
    steps(world, static_cast<int>(seconds * 60.0 + 0.5));
}

// Frames until pred holds, for at most maxSeconds; false if it never did.
template <typename Pred>
bool runUntil(ff::World& world, Pred pred, double maxSeconds = 20.0) {
    const int frames = static_cast<int>(maxSeconds * 60.0);
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        world.step();
    }
    return pred();
}

// A press in one frame and its release in the next, at a screen point.
inline void tap(ff::World& world, glm::vec2 at) {
    world.input().queuePointer(ff::PointerAction::Down, at);
    world.step();
    world.input().queuePointer(ff::PointerAction::Up, at);
    world.step();
}

}  // namespace fftest
