// A paged scroll view: the content is one row (or one column) of equal cells, one cell a page.
// Each drag turns one page in its direction, and between drags the content glides to the
// current page, closing a fifth of the remaining distance every frame. Callers run Init each
// time they change the content.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/handle.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace ff {
class GridLayout;
class ScrollView;
class UiRect;
}  // namespace ff

namespace fivefold {

enum class ScrollRectType { Horizontal = 0, Vertical = 1 };

class ScrollRect_AutoAdsorption : public ff::Component {
public:
    ScrollRectType scrollRectType = ScrollRectType::Horizontal;
    std::int32_t totalPage = 0;
    std::int32_t curPage = 0;                  // from 1
    std::vector<float> eachPageNormalizedPos;  // the scroll position of each page

    ff::Ref<ff::ScrollView> scrollRect;
    ff::Ref<ff::UiRect> content;
    ff::Ref<ff::UiRect> viewport;
    ff::Ref<ff::GridLayout> layout;  // none: the set-up failed and the view stays idle
    bool inDrag = false;
    // The pointer along the paging axis, in screen pixels, where the last drag began and ended.
    float beginDragPos = 0.0f;
    float endDragPos = 0.0f;

    // Lays the content out for totalPage pages and returns to page 1.
    void Init();
    void OnBeginDrag();
    void OnEndDrag();

protected:
    // The set-up: takes the scroll view, its content and viewport and the grid, and holds the
    // grid and the scrolling to the paging axis.
    void onCreate() override;
    void frameStep() override;
    void onDestroy() override;

private:
    bool setUp();
    float pointerAlongAxis(glm::vec2 screenPoint) const;

    bool laidOut_ = false;  // Init has run with a usable page count
    ff::Subscription beginListener_ = 0;
    ff::Subscription endListener_ = 0;
};

}  // namespace fivefold

template <>
struct ff::EnumNames<fivefold::ScrollRectType> {
    static constexpr std::pair<fivefold::ScrollRectType, const char*> names[] = {
        {fivefold::ScrollRectType::Horizontal, "Horizontal"},
        {fivefold::ScrollRectType::Vertical, "Vertical"}};
};
