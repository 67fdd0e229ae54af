// Routine scheduling: waits on exact ticks, resumption order, cancellation and error reports.
#include "engine/routine/scheduler.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <algorithm>

namespace ff {

// Frames still suspended are destroyed here, while the scheduler's maps still exist for their
// promises to unregister from.
Scheduler::~Scheduler() { destroyAll(); }

// Ids count up from 1, so 0 can stand for no routine and a smaller id means an earlier
// registration.
RoutineId Scheduler::registerFrame(coro::coroutine_handle<> frame, Kind kind, SlotId owner) {
    const RoutineId id = ++lastId_;
    frames_.emplace(id, Frame{frame, kind, owner});
    return id;
}

void Scheduler::unregisterFrame(RoutineId id) { frames_.erase(id); }

void Scheduler::setOwner(RoutineId id, SlotId component) {
    if (auto it = frames_.find(id); it != frames_.end()) it->second.owner = component;
}

void Scheduler::runNow(RoutineId id) { resume(id); }

// The wait is stamped with the current frame, and a negative duration counts as zero, so even a
// zero wait resumes in a later frame.
void Scheduler::waitScaled(RoutineId id, Ticks duration) {
    timedWaits_.push_back(Wait{id, frame_, scaledNow_ + std::max<Ticks>(duration, 0), false});
}

void Scheduler::waitReal(RoutineId id, Ticks duration) {
    asyncWaits_.push_back(Wait{id, frame_, realNow_ + std::max<Ticks>(duration, 0), false});
}

// The wait joins the list of its routine's kind, so a timed routine resumes in the timed pass.
void Scheduler::waitFrame(RoutineId id) {
    auto it = frames_.find(id);
    if (it == frames_.end()) return;
    auto& list = it->second.kind == Kind::Timed ? timedWaits_ : asyncWaits_;
    list.push_back(Wait{id, frame_, 0, true});
}

void Scheduler::makeReady(RoutineId id) { ready_.push_back(id); }

void Scheduler::cancel(RoutineId id) {
    auto it = frames_.find(id);
    if (it == frames_.end()) return;
    // A coroutine may only be destroyed while suspended, so a running one is just marked and
    // resume() destroys it once control returns.
    if (it->second.running) {
        it->second.cancelled = true;
        return;
    }
    // Destroying the frame runs its promise's destructor, which forgets the id.
    it->second.handle.destroy();
}

void Scheduler::cancelOwnedBy(const std::vector<SlotId>& components, bool includeAsync) {
    // Cancelling erases entries from frames_, which would break the loop over it, so the ids are
    // collected first. Sorting then gives oldest first, as the map has no order.
    std::vector<RoutineId> doomed;
    for (const auto& [id, frame] : frames_) {
        if (frame.owner.serial == 0) continue;
        if (frame.kind == Kind::Async && !includeAsync) continue;
        if (std::find(components.begin(), components.end(), frame.owner) != components.end())
            doomed.push_back(id);
    }
    std::sort(doomed.begin(), doomed.end());
    for (RoutineId id : doomed) cancel(id);
}

std::vector<RoutineId> Scheduler::routinesOf(SlotId component, Kind kind) const {
    std::vector<RoutineId> out;
    for (const auto& [id, frame] : frames_)
        if (frame.owner == component && frame.kind == kind) out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
}

// Must advance before the resume passes: due() refuses waits stamped with the current frame
// number.
void Scheduler::beginFrame(std::uint64_t frame, Ticks scaledNow, Ticks realNow) {
    frame_ = frame;
    scaledNow_ = scaledNow;
    realNow_ = realNow;
}

// An inactive object ends its timed routines only; async ones go on until the component itself is
// gone.
bool Scheduler::ownerGone(const Frame& frame) const {
    if (frame.owner.serial == 0) return false;
    const Component* owner = resolveOwner ? resolveOwner(frame.owner) : nullptr;
    if (!owner || owner->removalRequested()) return true;
    return frame.kind == Kind::Timed && !owner->gameObject().activeInHierarchy();
}

// A zero-length wait begun in frame 7 has already reached its time, yet is refused in frame 7 and
// passes in frame 8.
bool Scheduler::due(const Wait& w, Ticks now) const {
    if (w.registeredFrame >= frame_) return false;
    return w.frameOnly || now >= w.resumeAt;
}

void Scheduler::resume(RoutineId id) {
    auto it = frames_.find(id);
    if (it == frames_.end()) return;
    if (it->second.cancelled || ownerGone(it->second)) {
        it->second.handle.destroy();
        return;
    }
    it->second.running = true;
    // The routine may erase its own entry or register others, which can invalidate the iterator,
    // hence the copied handle and the second lookup.
    coro::coroutine_handle<> handle = it->second.handle;
    handle.resume();
    // The frame may have finished (and forgotten its id) or asked to be cancelled meanwhile.
    it = frames_.find(id);
    if (it == frames_.end()) return;
    it->second.running = false;
    if (it->second.cancelled) it->second.handle.destroy();
}

void Scheduler::resumeTimed() {
    std::vector<Wait> waits;
    // Resumed routines append new waits to timedWaits_, so the loop walks a list they cannot
    // touch.
    waits.swap(timedWaits_);
    std::vector<Wait> kept;
    for (const Wait& w : waits) {
        if (!alive(w.id)) continue;
        if (due(w, scaledNow_))
            resume(w.id);
        else
            kept.push_back(w);
    }
    // Waits begun during this pass come after the ones still waiting.
    kept.insert(kept.end(), timedWaits_.begin(), timedWaits_.end());
    timedWaits_.swap(kept);
}

void Scheduler::resumeAsync() {
    std::vector<Wait> waits;
    waits.swap(asyncWaits_);
    std::vector<Wait> kept;
    for (const Wait& w : waits) {
        if (!alive(w.id)) continue;
        if (due(w, realNow_))
            ready_.push_back(w.id);
        else
            kept.push_back(w);
    }
    // Put back before any continuation runs, so that waits begun below are appended to it rather
    // than overwritten.
    asyncWaits_.swap(kept);
    // Continuations may complete tasks that others await: those run in this same phase.
    while (!ready_.empty()) {
        RoutineId id = ready_.front();
        // Popped before resuming, because the routine may push further ids onto the queue.
        ready_.pop_front();
        resume(id);
    }
}

void Scheduler::reportError(RoutineId id, std::exception_ptr error) {
    const std::string what = log::describe(error);
    auto it = frames_.find(id);
    const char* kind = it != frames_.end() && it->second.kind == Kind::Timed ? "timed" : "asynchronous";
    std::string owner;
    if (it != frames_.end() && it->second.owner.serial != 0 && describeOwner)
        owner = " of " + describeOwner(it->second.owner);
    log::error("{} routine #{}{} ended with an error: {}", kind, id, owner, what);
}

void Scheduler::destroyAll() {
    // Destroying a frame can remove other entries too, so each round starts again from begin().
    // The erase by id does nothing if the promise already unregistered, and keeps the loop
    // advancing past a running frame.
    while (!frames_.empty()) {
        auto it = frames_.begin();
        const RoutineId id = it->first;
        if (!it->second.running) it->second.handle.destroy();  // its promise forgets the id
        frames_.erase(id);
    }
    timedWaits_.clear();
    asyncWaits_.clear();
    // Cleared after the frames, since destroying an unfinished task queues its waiters here.
    ready_.clear();
}

}  // namespace ff
