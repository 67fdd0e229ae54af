// A bounded map that forgets the least recently used entry first: rasterised text and its
// textures are cached with it, since a UI keeps drawing the same few strings.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <utility>

namespace ff {

template <typename Key, typename Value>
class LruCache {
public:
    // onEvict sees each entry the cache drops, while it can still move the value away.
    explicit LruCache(std::size_t capacity, std::function<void(Value&)> onEvict = {})
        : capacity_(capacity), onEvict_(std::move(onEvict)) {
        if (capacity == 0) throw std::invalid_argument("LruCache: the capacity must be at least 1");
    }

    // The entry, now the most recently used; nullptr when absent.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }

    // Adds or replaces the entry, dropping the least recently used one when full.
    Value& insert(const Key& key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        if (order_.size() == capacity_) {
            if (onEvict_) onEvict_(order_.back().second);
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, std::move(value));
        index_.emplace(key, order_.begin());
        return order_.front().second;
    }

    std::size_t size() const { return order_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    using Entry = std::pair<Key, Value>;
    std::size_t capacity_;
    std::function<void(Value&)> onEvict_;
    std::list<Entry> order_;  // most recent first
    std::map<Key, typename std::list<Entry>::iterator> index_;
};

}  // namespace ff
