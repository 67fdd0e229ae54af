// The UI registry: every view, button, popup, image, toggle and text label under
// "Canvas - MasterCanvas", filed once at boot by the name of its object; everything else in
// the game reaches the UI only by name through here. Also the two result popups.
#pragma once

#include "engine/scene/handle.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/panel.h"
#include "game/shell/save_manager.h"
#include "game/shell/singleton.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace fivefold {

inline constexpr const char* kMasterCanvas = "Canvas - MasterCanvas";

template <typename T>
using UiDic = std::map<std::string, ff::Ref<T>, std::less<>>;

class UIManager : public Singleton<UIManager> {
public:
    UiDic<ff::UiView> uIViewDic;
    UiDic<ff::Button> uIButtonDic;
    UiDic<ff::UiPopup> uIPopupDic;
    UiDic<ff::UiImage> imageDic;
    UiDic<ff::Toggle> toggleDic;
    UiDic<ff::UiLabel> textLabelDic;

    // Creates the six maps anew and fills them: buttons, images, toggles, labels, views, popups.
    void InitDic();
    // Registers every control of kind T under the canvas (inactive ones too), the first in
    // hierarchy order per name; popups, and views other than "View - Loading", go inactive.
    template <typename T>
    void FindChildControl(UiDic<T>& dic);

    void ShowUIView(const std::string& needShowuiViewName);
    void ShowUIView(const std::string& needShowuiViewName, const std::string& needHideUiViewName);
    void ShowUIView(const std::string& needShowuiViewName, const std::string& buttonName,
                    std::function<void()> buttonEvent);
    void HideUIView(const std::string& uiViewName);
    void HidePopup(const std::string& popupName);
    // Logs "字典内无此组件" for a name that is not registered.
    void SetTxt(const std::string& textName, const std::string& content);
    // Replaces every callback code has bound to the button (data-bound ones stay).
    void SetButtonListener(const std::string& name, std::function<void()> action);
    void InitTimeText();
    void ShowVictoryParticle();

    // A popup that is hiding or hidden refuses its buttons and its rewards, so a second press
    // during the hide animation (or a late reward) neither pays twice nor loads twice.
    // The victory popup counts the win and saves the claim it offers with it (PendingClaim)
    // until a claim pays it.
    void ShowVictoryPopup(const std::string& nextSceneName, bool isNeedGameLoop);
    // The win's count and events, once: the analytics and the save's win count with the claim.
    void CountVictory(const PendingClaim& claim);
    // The victory popup again for a claim saved by an earlier run: the same coins and the same
    // move on, with no win counted and no event sent again.
    void ShowPendingVictoryPopup(const PendingClaim& pending);
    void ShowDefeatPopup(const std::string& nextSceneName, bool isNeedGameLoop);

    // The registered control of that name; none when the name is unknown or its object is gone.
    template <typename T>
    static T* LookUp(const UiDic<T>& dic, std::string_view name) {
        auto it = dic.find(name);
        return it == dic.end() ? nullptr : it->second.get();
    }
};

}  // namespace fivefold
