// Asynchronous routines: eager C++20 coroutines returning an awaitable Task<T>. They await
// real-time delays (Delay{ms}), a frame (NextFrame{}) or other tasks (asset loads included);
// continuations run on the main thread in the routine phase of a frame. An error ends only the
// routine it happens in; it is logged and rethrown at every await of its task.
//
// A routine finds its scheduler among its own parameters: a member of a component is tied to
// that component (cancelled when it is removed or its scene unloads); a member of a world
// service, or a free function given a World or a Scheduler, is tied to nothing. The first
// parameter that offers a routineContext() decides; Task::detach() unties a routine that must
// outlive its component (which it must then no longer touch once the component is gone).
#pragma once

#include "engine/routine/routine.h"
#include "engine/routine/scheduler.h"

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace ff {

// co_await Delay{4400} in an asynchronous routine: milliseconds of the real clock.
struct Delay {
    std::int64_t milliseconds;
};

// Where an asynchronous routine runs, and the component it is tied to (none: tied to nothing).
struct RoutineContext {
    Scheduler* scheduler = nullptr;
    SlotId owner;
};

template <typename T>
concept OffersRoutineContext = requires(T& t) {
    { t.routineContext() } -> std::same_as<RoutineContext>;
};

namespace detail {

template <typename A>
void takeContext(A& candidate, RoutineContext& found) {
    if constexpr (OffersRoutineContext<A>)
        if (!found.scheduler) found = candidate.routineContext();
}

template <typename... Args>
RoutineContext contextOf(Args&... args) {
    static_assert((OffersRoutineContext<Args> || ...),
                  "an asynchronous routine must be a member of a component or a service, or take a "
                  "World or Scheduler parameter: that is where it runs");
    RoutineContext found;
    (takeContext(args, found), ...);
    return found;
}

struct Waiter {
    Scheduler* scheduler;
    RoutineId id;
};

template <typename T>
struct TaskState {
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::vector<Waiter> waiters;
    Scheduler* scheduler = nullptr;  // of the routine that completes it; none for a TaskSource

    void finish() {
        done = true;
        for (const Waiter& w : std::exchange(waiters, {})) w.scheduler->makeReady(w.id);
    }
    void fail(std::exception_ptr e) {
        if (done) return;
        error = std::move(e);
        finish();
    }
};

template <typename T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;
    Waiter waiter;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(coro::coroutine_handle<>) { state->waiters.push_back(waiter); }
    T await_resume() {
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state->value);
    }
};

struct SuspendAwaiter {
    Scheduler* scheduler;
    RoutineId id;
    std::optional<Ticks> delay;  // none: the next frame
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const {
        if (delay)
            scheduler->waitReal(id, *delay);
        else
            scheduler->waitFrame(id);
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

template <typename T = void>
class Task;

namespace detail {
inline void detachFrame(Scheduler* scheduler, RoutineId frame) {
    if (scheduler && frame != 0) scheduler->setOwner(frame, SlotId{});
}
}  // namespace detail

template <typename T>
class TaskSource;

template <typename T>
struct TaskPromiseBase {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    Scheduler* scheduler = nullptr;
    RoutineId id = 0;

    void registerWith(RoutineContext context, coro::coroutine_handle<> frame) {
        scheduler = context.scheduler;
        state->scheduler = scheduler;
        id = scheduler->registerFrame(frame, Scheduler::Kind::Async, context.owner);
    }
    void cancelAndForget() {
        if (!state->done) state->fail(std::make_exception_ptr(TaskCancelled{}));
        scheduler->unregisterFrame(id);
    }

    coro::suspend_never initial_suspend() noexcept { return {}; }
    coro::suspend_never final_suspend() noexcept { return {}; }
    // A routine that awaits the task gets the error; only one nobody awaits yet is logged.
    void unhandled_exception() {
        if (state->waiters.empty()) scheduler->reportError(id, std::current_exception());
        state->fail(std::current_exception());
    }

    auto await_transform(Delay d) {
        return detail::SuspendAwaiter{scheduler, id, d.milliseconds * (kTicksPerSecond / 1000)};
    }
    auto await_transform(NextFrame) { return detail::SuspendAwaiter{scheduler, id, std::nullopt}; }
    template <typename U>
    auto await_transform(const Task<U>& task) {
        return detail::TaskAwaiter<U>{task.state_, detail::Waiter{scheduler, id}};
    }
};

template <typename T>
class Task {
public:
    struct promise_type : TaskPromiseBase<T> {
        template <typename... Args>
        explicit promise_type(Args&... args) {
            this->registerWith(detail::contextOf(args...),
                               coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        ~promise_type() { this->cancelAndForget(); }
        Task get_return_object() { return Task(this->state, this->id); }
        template <typename V>
        void return_value(V&& v) {
            this->state->value.emplace(std::forward<V>(v));
            this->state->finish();
        }
    };

    bool done() const { return state_->done; }
    bool failed() const { return state_->done && state_->error != nullptr; }
    std::exception_ptr error() const { return state_->error; }
    // The result of a completed task; rethrows its error.
    const T& result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        if (!state_->done) throw std::logic_error("task has not completed");
        return *state_->value;
    }
    // Unties the routine from its component, so it runs on when the component goes.
    void detach() const { detail::detachFrame(state_->scheduler, frame_); }

private:
    template <typename>
    friend struct TaskPromiseBase;
    friend class TaskSource<T>;
    Task(std::shared_ptr<detail::TaskState<T>> s, RoutineId frame)
        : state_(std::move(s)), frame_(frame) {}
    std::shared_ptr<detail::TaskState<T>> state_;
    RoutineId frame_;
};

template <>
class Task<void> {
public:
    struct promise_type : TaskPromiseBase<void> {
        template <typename... Args>
        explicit promise_type(Args&... args) {
            registerWith(detail::contextOf(args...), coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        ~promise_type() { cancelAndForget(); }
        Task get_return_object() { return Task(state, id); }
        void return_void() { state->finish(); }
    };

    bool done() const { return state_->done; }
    bool failed() const { return state_->done && state_->error != nullptr; }
    std::exception_ptr error() const { return state_->error; }
    void result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        if (!state_->done) throw std::logic_error("task has not completed");
    }
    void detach() const { detail::detachFrame(state_->scheduler, frame_); }

private:
    template <typename>
    friend struct TaskPromiseBase;
    friend class TaskSource<void>;
    Task(std::shared_ptr<detail::TaskState<void>> s, RoutineId frame)
        : state_(std::move(s)), frame_(frame) {}
    std::shared_ptr<detail::TaskState<void>> state_;
    RoutineId frame_;
};

// Completes a task from ordinary code (the asset store, service callbacks).
template <typename T>
class TaskSource {
public:
    Task<T> task() const { return Task<T>(state_, 0); }
    bool done() const { return state_->done; }
    template <typename V>
    void complete(V&& v)
        requires(!std::is_void_v<T>)
    {
        if (state_->done) return;
        state_->value.emplace(std::forward<V>(v));
        state_->finish();
    }
    void complete()
        requires std::is_void_v<T>
    {
        if (!state_->done) state_->finish();
    }
    void fail(std::exception_ptr e) { state_->fail(std::move(e)); }

private:
    std::shared_ptr<detail::TaskState<T>> state_ = std::make_shared<detail::TaskState<T>>();
};

}  // namespace ff
