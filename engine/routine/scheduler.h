// The routine scheduler: owns every suspended coroutine frame of both kinds of routine, keeps
// their waits and resumes them in the routine phase of a frame. Frames are referred to by id,
// so a cancelled frame is simply forgotten by every list that still names it.
#pragma once

#include "engine/core/time.h"
#include "engine/scene/handle.h"

#include "engine/routine/coroutine.h"
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ff {

class Component;

using RoutineId = std::uint64_t;

struct TaskCancelled : std::runtime_error {
    TaskCancelled() : std::runtime_error("asynchronous routine was cancelled") {}
};

class Scheduler {
public:
    enum class Kind { Timed, Async };

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Timed routines: owner is the component they run on. Async: the component they are tied
    // to, or none for a routine that outlives every component.
    RoutineId registerFrame(coro::coroutine_handle<> frame, Kind kind, SlotId owner = {});
    void unregisterFrame(RoutineId id);
    bool alive(RoutineId id) const { return frames_.count(id) != 0; }

    void setOwner(RoutineId id, SlotId component);
    // Runs a frame now (the first run of a timed routine, inside Component::startRoutine).
    void runNow(RoutineId id);

    // Called from awaiters while their coroutine suspends.
    void waitScaled(RoutineId id, Ticks duration);
    void waitReal(RoutineId id, Ticks duration);
    void waitFrame(RoutineId id);
    // The thing a frame awaits has completed: it resumes in this or the next routine phase.
    void makeReady(RoutineId id);

    // Ends a routine without resuming it. A running frame ends at its next wait.
    void cancel(RoutineId id);
    // Timed routines of these components, and async routines tied to them when includeAsync.
    void cancelOwnedBy(const std::vector<SlotId>& components, bool includeAsync);
    std::vector<RoutineId> routinesOf(SlotId component, Kind kind) const;

    // Frame bookkeeping from the world.
    void beginFrame(std::uint64_t frame, Ticks scaledNow, Ticks realNow);
    // Routine phase: timed routines first, then async continuations.
    void resumeTimed();
    void resumeAsync();

    void reportError(RoutineId id, std::exception_ptr error);
    // Names a routine's owner for log lines ("Warden.LightCycle on 'Warden'").
    std::function<std::string(SlotId)> describeOwner;
    // The owning component while it lives; set by the world the scheduler belongs to.
    std::function<const Component*(SlotId)> resolveOwner;

    std::size_t frameCount() const { return frames_.size(); }
    void destroyAll();

private:
    struct Frame {
        coro::coroutine_handle<> handle;
        Kind kind;
        SlotId owner;
        bool running = false;
        bool cancelled = false;
    };
    struct Wait {
        RoutineId id;
        std::uint64_t registeredFrame;
        Ticks resumeAt;  // scaled (timed) or real (async) ticks; ignored for frame waits
        bool frameOnly;
    };

    void resume(RoutineId id);
    bool ownerGone(const Frame& frame) const;
    bool due(const Wait& w, Ticks now) const;

    std::unordered_map<RoutineId, Frame> frames_;
    std::vector<Wait> timedWaits_;
    std::vector<Wait> asyncWaits_;
    std::deque<RoutineId> ready_;
    RoutineId lastId_ = 0;
    std::uint64_t frame_ = 0;
    Ticks scaledNow_ = 0;
    Ticks realNow_ = 0;
};

}  // namespace ff
