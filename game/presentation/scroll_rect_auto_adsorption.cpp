// The paged scroll view's set-up, layout, page turning and glide.
#include "game/presentation/scroll_rect_auto_adsorption.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace fivefold {

namespace {

constexpr float kPageGlideShare = 0.2f;  // of the remaining distance, each frame

}  // namespace

void ScrollRect_AutoAdsorption::onCreate() { (void)setUp(); }

bool ScrollRect_AutoAdsorption::setUp() {
    ff::ScrollView* view = gameObject().getComponent<ff::ScrollView>();
    if (!view) {
        ff::log::error("ScrollRect_AutoAdsorption on '{}': the object has no ScrollView to page",
                       gameObject().name());
        return false;
    }
    scrollRect = view;
    // Through a handle: the scroll view may outlive this component by a frame.
    const ff::Ref<ScrollRect_AutoAdsorption> self(this);
    beginListener_ = view->onBeginDrag.addListener([self] {
        if (ScrollRect_AutoAdsorption* pager = self.get()) pager->OnBeginDrag();
    });
    endListener_ = view->onEndDrag.addListener([self] {
        if (ScrollRect_AutoAdsorption* pager = self.get()) pager->OnEndDrag();
    });

    ff::UiRect* moved = view->content.get();
    ff::UiRect* port = view->viewportRect();
    if (!moved || !port) {
        ff::log::error("ScrollRect_AutoAdsorption on '{}': its ScrollView has no {} to page",
                       gameObject().name(), moved ? "viewport" : "content");
        return false;
    }
    content = moved;
    viewport = port;
    ff::GridLayout* grid = moved->gameObject().getComponent<ff::GridLayout>();
    if (!grid) {
        ff::log::error("ScrollRect_AutoAdsorption on '{}': the content '{}' has no GridLayout, so "
                       "the view will not page",
                       gameObject().name(), moved->gameObject().name());
        return false;
    }
    layout = grid;

    const bool horizontal = scrollRectType == ScrollRectType::Horizontal;
    grid->constraint =
        horizontal ? ff::GridConstraint::FixedRowCount : ff::GridConstraint::FixedColumnCount;
    grid->constraintCount = 1;
    view->horizontal = horizontal;
    view->vertical = !horizontal;
    // Between drags the glide places the content; the view's own coasting would fight it.
    view->inertia = false;
    return true;
}

void ScrollRect_AutoAdsorption::onDestroy() {
    if (ff::ScrollView* view = scrollRect.get()) {
        view->onBeginDrag.removeListener(beginListener_);
        view->onEndDrag.removeListener(endListener_);
    }
}

void ScrollRect_AutoAdsorption::Init() {
    ff::GridLayout* grid = layout.get();
    if (!grid) return;  // the set-up found no grid, and said so
    ff::ScrollView* view = scrollRect.get();
    ff::UiRect* moved = content.get();
    ff::UiRect* port = viewport.get();
    if (!view || !moved || !port) {
        ff::log::error("ScrollRect_AutoAdsorption on '{}': Init found its scroll view, content or "
                       "viewport removed",
                       gameObject().name());
        laidOut_ = false;
        return;
    }
    if (totalPage < 1) {
        ff::log::error("ScrollRect_AutoAdsorption on '{}': totalPage is {}, expected at least 1; "
                       "the view stays idle",
                       gameObject().name(), totalPage);
        eachPageNormalizedPos.clear();
        laidOut_ = false;
        return;
    }

    curPage = 1;
    ff::log::info("totalPage：{}", totalPage);

    const bool horizontal = scrollRectType == ScrollRectType::Horizontal;
    // One page has no step between pages; it sits at the start of the axis.
    const float step = totalPage > 1 ? 1.0f / static_cast<float>(totalPage - 1) : 0.0f;
    float position = horizontal ? 0.0f : 1.0f;
    eachPageNormalizedPos.assign(static_cast<std::size_t>(totalPage), 0.0f);
    for (float& page : eachPageNormalizedPos) {
        page = position;
        position += horizontal ? step : -step;
    }

    ff::UiSystem::of(world()).updateLayout();
    const float extraPages = static_cast<float>(totalPage - 1);
    const glm::vec2 viewSize = port->size();
    if (horizontal)
        moved->sizeDelta = {(grid->cellSize.x + grid->spacing.x) * extraPages, viewSize.y};
    else
        moved->sizeDelta = {0.0f, viewSize.y + (grid->cellSize.y + grid->spacing.y) * extraPages};
    view->setNormalizedPosition({0.0f, 1.0f});
    laidOut_ = true;
}

float ScrollRect_AutoAdsorption::pointerAlongAxis(glm::vec2 screenPoint) const {
    return scrollRectType == ScrollRectType::Horizontal ? screenPoint.x : screenPoint.y;
}

void ScrollRect_AutoAdsorption::OnBeginDrag() {
    inDrag = true;
    // From the press: reading the pointer when the drag is recognised would miss the movement
    // up to the threshold, and a drag made in one frame would read as none.
    beginDragPos = pointerAlongAxis(ff::UiSystem::of(world()).pressPosition());
}

void ScrollRect_AutoAdsorption::OnEndDrag() {
    inDrag = false;
    endDragPos = pointerAlongAxis(world().input().pointerPosition());
    const float moved = endDragPos - beginDragPos;
    if (moved == 0.0f) return;
    // Dragging right shows what lies to the left; dragging up shows what lies below.
    const bool towardsNext = scrollRectType == ScrollRectType::Horizontal ? moved < 0.0f : moved > 0.0f;
    if (towardsNext) {
        if (curPage + 1 <= totalPage) ++curPage;
    } else {
        curPage = std::max(curPage - 1, 1);
    }
}

void ScrollRect_AutoAdsorption::frameStep() {
    if (!laidOut_ || inDrag || eachPageNormalizedPos.empty()) return;
    ff::ScrollView* view = scrollRect.get();
    if (!view) return;
    // Held to the pages laid out: totalPage and curPage are open to callers between Inits.
    const std::size_t last = eachPageNormalizedPos.size() - 1;
    const std::size_t page = std::min(static_cast<std::size_t>(std::max(curPage - 1, 0)), last);
    const float target = eachPageNormalizedPos[page];
    const glm::vec2 now = view->normalizedPosition();
    if (scrollRectType == ScrollRectType::Horizontal)
        view->setNormalizedPosition({now.x + (target - now.x) * kPageGlideShare, 0.0f});
    else
        view->setNormalizedPosition({0.0f, now.y + (target - now.y) * kPageGlideShare});
}

}  // namespace fivefold
