// Events: lists of callbacks with subscribe and unsubscribe. A raise calls the callbacks that
// were subscribed when it began, in subscription order; changes during a raise apply next time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ff {

using Subscription = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Subscription subscribe(Callback callback) {
        const Subscription id = ++lastId_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(callback)}));
        return id;
    }

    // Unsubscribing an unknown or already removed subscription does nothing.
    void unsubscribe(Subscription id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                entries_.erase(it);
                return;
            }
        }
    }

    void clear() { entries_.clear(); }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    void raise(Args... args) const {
        if (entries_.empty()) return;
        // The snapshot holds the entries alive even if a callback clears the event.
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot) e->callback(args...);
    }

private:
    struct Entry {
        Subscription id;
        Callback callback;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Subscription lastId_ = 0;
};

}  // namespace ff
