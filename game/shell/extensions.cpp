// The shared utilities that are not generic over the element type.
#include "game/shell/extensions.h"

#include "engine/scene/world.h"

namespace fivefold::Misc {

// Walks the running sum until it passes the draw. Weights {1, 0, 3} total 4, so a draw of 0 gives
// index 0 and draws of 1 to 3 give index 2; the zero weight adds nothing and is never picked.
int Extensions::RandomIndexByWeight(ff::Random& random, const std::vector<int>& list) {
    int total = 0;
    for (int weight : list) total += weight;
    const int r = random.range(0, total);
    int reached = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        reached += list[i];
        if (r < reached) return static_cast<int>(i);
    }
    return -1;
}

// Removal waits for the end of the frame, so GetChildren may still list these objects until then.
void Extensions::ClearChildren(ff::GameObject& parent) {
    for (ff::GameObject* child : parent.children()) parent.world().destroy(*child);
}

std::vector<ff::Ref<ff::GameObject>> Extensions::GetChildren(const ff::GameObject& parent) {
    std::vector<ff::Ref<ff::GameObject>> out;
    for (ff::GameObject* child : parent.children()) out.emplace_back(child);
    return out;
}

// The vector is taken by value, so the caller's own stays unchanged and the result must be used.
glm::vec3 Extensions::ReplaceX(glm::vec3 v, float x) {
    v.x = x;
    return v;
}

glm::vec3 Extensions::ReplaceY(glm::vec3 v, float y) {
    v.y = y;
    return v;
}

glm::vec3 Extensions::ReplaceZ(glm::vec3 v, float z) {
    v.z = z;
    return v;
}

void Extensions::TextLazyUpdate(ff::UiLabel& label, const std::string& content) {
    if (label.text != content) label.text = content;
}

// The action is taken by value so that the routine owns it during the wait.
ff::Routine Extensions::ExecuteDelay(std::function<void()> action, float delay) {
    co_await ff::WaitSeconds{delay};
    if (action) action();
}

}  // namespace fivefold::Misc
