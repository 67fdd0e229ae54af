// The signal post's lamps, lit as the authored colour and glow, dim and unlit otherwise.
#include "game/games/redlight/signal_post.h"

#include "engine/scene/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/visual/mesh_renderer.h"
#include "game/games/redlight/klutz_warden_ai.h"
#include "game/ui/ui_manager.h"

namespace fivefold::Klutz {
namespace {

struct LampName {
    const char* light;  // the view's image
    const char* lamp;   // the post's child
};
constexpr std::array<LampName, 3> kLamps{{{kGreenLight, "Green Lamp"},
                                          {kYellowLight, "Yellow Lamp"},
                                          {kRedLight, "Red Lamp"}}};

// An unlit lamp keeps a trace of its colour, like tinted glass with no bulb behind it.
constexpr float kUnlitShade = 0.28f;

}  // namespace

void SignalPost::start() {
    for (std::size_t i = 0; i < kLamps.size(); ++i) {
        ff::GameObject* child = gameObject().findChild(kLamps[i].lamp);
        ff::MeshRenderer* mesh = child ? child->getComponent<ff::MeshRenderer>() : nullptr;
        if (!mesh) continue;
        lamps_[i] = Lamp{ff::Ref<ff::MeshRenderer>(mesh), mesh->color, mesh->emission};
    }
}

void SignalPost::lateStep() {
    if (!UIManager::Exists(world())) return;
    UIManager& ui = UIManager::Instance(world());
    for (std::size_t i = 0; i < kLamps.size(); ++i) {
        Lamp& lamp = lamps_[i];
        if (!lamp.mesh) continue;
        const ff::UiImage* light = UIManager::LookUp(ui.imageDic, kLamps[i].light);
        const bool lit = light && light->color == kLightLit;
        lamp.mesh->color = lit ? lamp.litColor : glm::vec4(glm::vec3(lamp.litColor) * kUnlitShade, 1.0f);
        lamp.mesh->emission = lit ? lamp.litEmission : glm::vec3(0.0f);
    }
}

}  // namespace fivefold::Klutz
