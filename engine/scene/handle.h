// Checked handles: references to objects and components that know when their target is gone.
// A handle is the world that made its target, a slot index and a serial that the world never
// gives out twice, so a handle to a freed target never resolves again, not even to a newer
// occupant of the same slot, and a handle made in one world never resolves in another.
// A handle must not be used after its world has been destroyed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ff {

class GameObject;
class Component;

struct MissingObjectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SlotId {
    std::uint32_t index = 0;
    std::uint64_t serial = 0;  // 0: the null handle
    bool operator==(const SlotId&) const = default;
};

class World;

namespace detail {
GameObject* resolveObject(const World& world, SlotId id);
Component* resolveComponent(const World& world, SlotId id);
SlotId idOf(const GameObject& object);
SlotId idOf(const Component& component);
World& worldOf(const GameObject& object);
World& worldOf(const Component& component);
[[noreturn]] void throwMissing(const char* what);
}  // namespace detail

// Ref<GameObject> or Ref<SomeComponent>. `if (ref)` is false once the target has been removed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
        : world_(target ? &detail::worldOf(*target) : nullptr), id_(target ? detail::idOf(*target) : SlotId{}) {}
    Ref(T& target) : world_(&detail::worldOf(target)), id_(detail::idOf(target)) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr when absent.
    T* get() const {
        if (id_.serial == 0) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::resolveObject(*world_, id_);
        } else {
            return static_cast<T*>(detail::resolveComponent(*world_, id_));
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    T& operator*() const { return *checked(); }
    T* operator->() const { return checked(); }

    // A handle of a derived component type, absent when the target is not one.
    template <typename U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    SlotId id() const { return id_; }
    bool operator==(const Ref& other) const { return world_ == other.world_ && id_ == other.id_; }

private:
    T* checked() const {
        T* target = get();
        if (!target) {
            if constexpr (std::is_same_v<T, GameObject>)
                detail::throwMissing("game object");
            else
                detail::throwMissing("component");
        }
        return target;
    }

    const World* world_ = nullptr;
    SlotId id_;
};

}  // namespace ff
