// Timed routines: C++20 coroutines that run on a component and wait in scaled game seconds or
// for the next frame. Started with Component::startRoutine, they run at once up to the first
// wait; they end with their component or when its object is deactivated.
#pragma once

#include "engine/routine/scheduler.h"

#include "engine/routine/coroutine.h"
#include <exception>
#include <utility>

namespace ff {

// co_await WaitSeconds{1.5} in a timed routine: scaled seconds, standing still at time scale 0.
struct WaitSeconds {
    double seconds;
};
// co_await NextFrame{} in either kind of routine.
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        // Set when the routine is handed to a scheduler (Component::startRoutine).
        Scheduler* scheduler = nullptr;
        RoutineId id = 0;

        ~promise_type() {
            if (scheduler) scheduler->unregisterFrame(id);
        }

        coro::coroutine_handle<promise_type> handle() {
            return coro::coroutine_handle<promise_type>::from_promise(*this);
        }
        Routine get_return_object() { return Routine(handle()); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { scheduler->reportError(id, std::current_exception()); }

        auto await_transform(WaitSeconds w) {
            return WaitAwaiter{scheduler, id, secondsToTicks(w.seconds), false};
        }
        auto await_transform(NextFrame) { return WaitAwaiter{scheduler, id, 0, true}; }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();  // never started
    }

    // Hands the coroutine over to the scheduler, owned by a component; the Routine is empty
    // afterwards.
    RoutineId release(Scheduler& scheduler, SlotId owner) {
        promise_type& promise = handle_.promise();
        promise.scheduler = &scheduler;
        promise.id = scheduler.registerFrame(handle_, Scheduler::Kind::Timed, owner);
        handle_ = {};
        return promise.id;
    }

private:
    struct WaitAwaiter {
        Scheduler* scheduler;
        RoutineId id;
        Ticks duration;
        bool nextFrame;
        bool await_ready() const noexcept { return false; }
        void await_suspend(coro::coroutine_handle<>) const {
            if (nextFrame)
                scheduler->waitFrame(id);
            else
                scheduler->waitScaled(id, duration);
        }
        void await_resume() const noexcept {}
    };

    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    coro::coroutine_handle<promise_type> handle_;
};

}  // namespace ff
