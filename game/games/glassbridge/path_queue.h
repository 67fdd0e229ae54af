// The glass bridge's path queues: first-in-first-out queues of scene objects (panes and the win
// point) and of runners. A component holds its queues by shared pointer, because the design
// shares some of them outright (the dispatcher takes over the queues of the runner that
// reported last, and the map's runner queue itself) while others are copied element by element.
#pragma once

#include "engine/scene/handle.h"

#include <deque>
#include <memory>

namespace ff {
class GameObject;
}

namespace fivefold::GlassBridge {

template <typename T>
using RefQueue = std::deque<ff::Ref<T>>;
using PathQueue = RefQueue<ff::GameObject>;
using SharedPathQueue = std::shared_ptr<PathQueue>;

template <typename T>
std::shared_ptr<RefQueue<T>> NewQueue() {
    return std::make_shared<RefQueue<T>>();
}

// Enqueues every element of `from`, in order, on `to`.
template <typename T>
void EnqueueAll(RefQueue<T>& to, const RefQueue<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Takes the next element; an empty queue gives an empty handle.
template <typename T>
ff::Ref<T> Dequeue(RefQueue<T>& queue) {
    if (queue.empty()) return {};
    ff::Ref<T> next = queue.front();
    queue.pop_front();
    return next;
}

}  // namespace fivefold::GlassBridge
