// Timed routines: C++20 coroutines that run on a component and wait in scaled game seconds or
// for the next frame. Started with Component::startRoutine, they run at once up to the first
// wait; they end with their component or when its object is deactivated.
#pragma once

#include "engine/routine/scheduler.h"

#include <coroutine>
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
        RoutineId id;

        promise_type() : id(Scheduler::current().registerFrame(handle(), Scheduler::Kind::Timed)) {}
        ~promise_type() { Scheduler::current().unregisterFrame(id); }

        std::coroutine_handle<promise_type> handle() {
            return std::coroutine_handle<promise_type>::from_promise(*this);
        }
        Routine get_return_object() { return Routine(handle()); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Scheduler::current().reportError(id, std::current_exception()); }

        auto await_transform(WaitSeconds w) {
            return WaitAwaiter{id, secondsToTicks(w.seconds), false};
        }
        auto await_transform(NextFrame) { return WaitAwaiter{id, 0, true}; }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();  // never started
    }

    // Hands the coroutine over to the scheduler; the Routine is empty afterwards.
    RoutineId release() {
        RoutineId id = handle_.promise().id;
        handle_ = {};
        return id;
    }

private:
    struct WaitAwaiter {
        RoutineId id;
        Ticks duration;
        bool nextFrame;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const {
            if (nextFrame)
                Scheduler::current().waitFrame(id);
            else
                Scheduler::current().waitScaled(id, duration);
        }
        void await_resume() const noexcept {}
    };

    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace ff
