// The UI registry: filing the master canvas's controls by name, and the show, hide, text and
// click-binding operations every other module goes through.
#include "game/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"
#include "game/shell/config.h"
#include "game/shell/time_manager.h"

#include <type_traits>

namespace fivefold {
namespace {

constexpr const char* kNotInDic = "字典内无此组件";
constexpr const char* kLoadingView = "View - Loading";

}  // namespace

void UIManager::InitDic() {
    uIViewDic = {};
    uIButtonDic = {};
    uIPopupDic = {};
    imageDic = {};
    toggleDic = {};
    textLabelDic = {};

    FindChildControl(uIButtonDic);
    FindChildControl(imageDic);
    FindChildControl(toggleDic);
    FindChildControl(textLabelDic);
    FindChildControl(uIViewDic);
    FindChildControl(uIPopupDic);
}

template <typename T>
void UIManager::FindChildControl(UiDic<T>& dic) {
    ff::GameObject* canvas = world().find(kMasterCanvas);
    if (!canvas) {
        ff::log::error("UIManager: no active \"{}\" in the scene; the {} registry stays empty",
                       kMasterCanvas, world().types().componentOf<T>().name);
        return;
    }
    // Depth first from the canvas object itself, so the first control met per name wins.
    for (T* control : canvas->getComponentsInChildren<T>(true))
        dic.try_emplace(control->gameObject().name(), ff::Ref<T>(control));

    if constexpr (std::is_same_v<T, ff::UiPopup> || std::is_same_v<T, ff::UiView>) {
        for (auto& [name, control] : dic) {
            if (std::is_same_v<T, ff::UiView> && name == kLoadingView) continue;
            if (T* c = control.get()) c->gameObject().setActive(false);
        }
    }
}

template void UIManager::FindChildControl(UiDic<ff::UiView>&);
template void UIManager::FindChildControl(UiDic<ff::Button>&);
template void UIManager::FindChildControl(UiDic<ff::UiPopup>&);
template void UIManager::FindChildControl(UiDic<ff::UiImage>&);
template void UIManager::FindChildControl(UiDic<ff::Toggle>&);
template void UIManager::FindChildControl(UiDic<ff::UiLabel>&);

void UIManager::ShowUIView(const std::string& needShowuiViewName) {
    if (ff::UiView* view = LookUp(uIViewDic, needShowuiViewName)) view->show();
}

void UIManager::ShowUIView(const std::string& needShowuiViewName,
                           const std::string& needHideUiViewName) {
    ShowUIView(needShowuiViewName);
    HideUIView(needHideUiViewName);
}

void UIManager::ShowUIView(const std::string& needShowuiViewName, const std::string& buttonName,
                           std::function<void()> buttonEvent) {
    ff::UiView* view = LookUp(uIViewDic, needShowuiViewName);
    if (!view) return;
    view->show();
    SetButtonListener(buttonName, std::move(buttonEvent));
}

void UIManager::HideUIView(const std::string& uiViewName) {
    if (ff::UiView* view = LookUp(uIViewDic, uiViewName)) view->hide();
}

void UIManager::HidePopup(const std::string& popupName) {
    if (ff::UiPopup* popup = LookUp(uIPopupDic, popupName)) popup->hide();
}

void UIManager::SetTxt(const std::string& textName, const std::string& content) {
    ff::UiLabel* label = LookUp(textLabelDic, textName);
    if (!label) {
        ff::log::warn("{}: text label \"{}\"", kNotInDic, textName);
        return;
    }
    label->text = content;
}

void UIManager::SetButtonListener(const std::string& name, std::function<void()> action) {
    ff::Button* button = LookUp(uIButtonDic, name);
    if (!button) {
        ff::log::warn("{}: button \"{}\"", kNotInDic, name);
        return;
    }
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(action));
}

void UIManager::InitTimeText() {
    const TimeManager* countdown = world().findObjectOfType<TimeManager>();
    if (!countdown || countdown->textObjName.empty()) return;
    if (ff::UiLabel* label = LookUp(textLabelDic, countdown->textObjName)) label->text = "99:99";
}

void UIManager::ShowVictoryParticle() {
    const auto& table = IDC::Instance(world()).configTableSO;
    if (!table || !table->victoryParticleTemplate) {
        ff::log::error("UIManager: no victoryParticleTemplate in the loaded tuning table");
        return;
    }
    ff::GameObject& copy = ff::instantiate(world(), *table->victoryParticleTemplate.get());
    // Every game frames its victory with its own camera, so the template's position is taken
    // in the main camera's frame (metres right, up and ahead of the lens); its rotation stays
    // the world's, so the bursts rise on every camera.
    if (const ff::Camera* camera = ff::Camera::main(world()))
        copy.transform().setPosition(camera->transform().transformPoint(copy.transform().position()));
    for (ff::ParticleEmitter* emitter : copy.getComponentsInChildren<ff::ParticleEmitter>())
        emitter->play();
}

}  // namespace fivefold
