// Small shared utilities: random picks and shuffles over lists, weighted choice, the children
// of an object, one-component vector edits, lazy label updates and delayed calls. The random
// ones draw from the generator they are given: the world's, in game code.
#pragma once

#include "engine/core/random.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/graphics.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fivefold::Misc {

// Asked for more elements than a list holds.
struct ListMemberError : std::invalid_argument {
    ListMemberError() : std::invalid_argument("List member is not enough") {}
};

class Extensions {
public:
    // num elements from different places of list, in random order; list is left as it is.
    // Throws ListMemberError when list has fewer than num.
    template <typename T>
    static std::vector<T> GetRandomElems(ff::Random& random, const std::vector<T>& list, int num) {
        const auto count = static_cast<std::size_t>(std::max(num, 0));
        if (list.size() < count) throw ListMemberError();
        std::vector<T> picked = DisOrderedList(random, list);
        picked.erase(picked.begin() + static_cast<std::ptrdiff_t>(count), picked.end());
        return picked;
    }

    // Throws ListMemberError for an empty list.
    template <typename T>
    static T GetRandomOne(ff::Random& random, const std::vector<T>& list) {
        return GetRandomElems(random, list, 1).front();
    }

    // An index with a chance proportional to its weight; -1 when no weight is above 0.
    static int RandomIndexByWeight(ff::Random& random, const std::vector<int>& list);

    // A uniform shuffle: every element gets a fresh 128-bit key and the copy is sorted by them.
    template <typename T>
    static std::vector<T> DisOrderedList(ff::Random& random, const std::vector<T>& list) {
        std::vector<std::pair<ff::Key128, std::size_t>> keyed;
        keyed.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) keyed.emplace_back(random.key(), i);
        std::sort(keyed.begin(), keyed.end());
        std::vector<T> out;
        out.reserve(list.size());
        for (const auto& entry : keyed) out.push_back(list[entry.second]);
        return out;
    }

    // A copy of list with values appended in order.
    template <typename T, typename... V>
    requires(std::convertible_to<V, T>&&...) static std::vector<T> GetExtendedList(
        const std::vector<T>& list, V&&... values) {
        std::vector<T> out = list;
        (out.push_back(std::forward<V>(values)), ...);
        return out;
    }

    // One of the values, each as likely.
    template <typename T, typename... V>
    requires(std::convertible_to<V, T>&&...) static T RandomOne(ff::Random& random, T first, V... rest) {
        const std::vector<T> values{std::move(first), static_cast<T>(std::move(rest))...};
        return values[static_cast<std::size_t>(random.range(0, static_cast<int>(values.size())))];
    }

    // Asks for the removal of every direct child; they are gone at the end of the frame.
    static void ClearChildren(ff::GameObject& parent);
    static std::vector<ff::Ref<ff::GameObject>> GetChildren(const ff::GameObject& parent);

    static glm::vec3 ReplaceX(glm::vec3 v, float x);
    static glm::vec3 ReplaceY(glm::vec3 v, float y);
    static glm::vec3 ReplaceZ(glm::vec3 v, float z);

    // Sets the text only when it differs.
    static void TextLazyUpdate(ff::UiLabel& label, const std::string& content);

    // Waits delay seconds of game time, then calls action (when there is one). Nothing runs
    // until the caller starts it on a component, and it ends with that component.
    static ff::Routine ExecuteDelay(std::function<void()> action, float delay);
};

}  // namespace fivefold::Misc
