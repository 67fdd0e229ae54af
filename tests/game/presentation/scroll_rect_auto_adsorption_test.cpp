// The paged scroll view through the real frame loop and the real pointer path: a 400 x 400
// scroll view at the screen centre over a grid content of 360-unit cells 40 apart (one page is
// 400 units), written as a scene file would write it.
#include "game/presentation/scroll_rect_auto_adsorption.h"

#include "engine/core/log.h"
#include "engine/scene/field_types.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "tests/support/shell_world.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using fivefold::ScrollRect_AutoAdsorption;
using fivefold::ScrollRectType;
using nlohmann::json;

// Pointer positions are in screen units with y pointing up, so kUp adds to y. A 20-unit drag on
// three pages is 20 / 800 = 0.025 of the scroll range, far short of a page, so a page turn in
// these tests comes from the drag's direction and not from its length.
constexpr glm::vec2 kCentre{540.0f, 960.0f};
constexpr glm::vec2 kLeft{-20.0f, 0.0f};
constexpr glm::vec2 kRight{20.0f, 0.0f};
constexpr glm::vec2 kUp{0.0f, 20.0f};
constexpr glm::vec2 kDown{0.0f, -20.0f};

// What the pager's object holds besides the pager.
enum class Parts { Full, NoGrid, NoScrollView, NoContent };

// Builds a pager from scene JSON for a test case and drives it by queued pointer events, one frame
// per event. Checks read the pager's public fields and the ScrollView's normalised position. The
// world lives through a whole test, so tests that loop over cases remove their pager before the
// next one.
class PagerTest : public fftest::ShellWorld {
protected:
    PagerTest() { open(fftest::WorldParts()); }

    // The type is passed as JSON rather than as the enum so that a test can also write values the
    // field must refuse, such as a number.
    static json pagerScene(const std::string& name, const json& type, int totalPage, Parts parts) {
        // The content hangs from the top edge and stretches across the view, so its width is the
        // view's 400 plus sizeDelta.x while its height is sizeDelta.y itself. It starts at 1200 x
        // 800, which leaves room to scroll on both axes even where Init does not size it.
        json contentComponents = json::array({{{"type", "UIRect"},
                                               {"fields",
                                                {{"anchorMin", {0, 1}},
                                                 {"anchorMax", {1, 1}},
                                                 {"pivot", {0, 1}},
                                                 {"sizeDelta", {800, 800}}}}}});
        if (parts != Parts::NoGrid)
            contentComponents.push_back(
                {{"type", "GridLayout"}, {"fields", {{"cellSize", {360, 360}}, {"spacing", {40, 40}}}}});
        json cells = json::array();
        // At least one cell is made, so a page count of 0 or -2 still gives a content with
        // something in it.
        for (int i = 1; i <= std::max(totalPage, 1); ++i)
            cells.push_back({{"name", "Cell " + std::to_string(i)}, {"components", {{{"type", "Image"}}}}});
        json components = json::array({{{"type", "UIRect"}, {"fields", {{"sizeDelta", {400, 400}}}}},
                                       {{"type", "Image"}}});
        if (parts != Parts::NoScrollView) {
            json scroll = {{"type", "ScrollView"}, {"fields", json::object()}};
            // The content is referred to by its id in the scene, not by its name; the name varies
            // with the pager and appears in the reported messages.
            if (parts != Parts::NoContent) scroll["fields"]["content"] = {{"object", "content"}};
            components.push_back(scroll);
        }
        components.push_back({{"type", "ScrollRect_AutoAdsorption"},
                              {"fields", {{"scrollRectType", type}, {"totalPage", totalPage}}}});
        json pagerObject = {
            {"name", name},
            {"components", components},
            {"children", {{{"name", name + " content"}, {"id", "content"}, {"components", contentComponents},
                           {"children", cells}}}}};
        return {{"objects", {{{"name", name + " canvas"},
                              {"components", {{{"type", "Canvas"}}}},
                              {"children", {pagerObject}}}}}};
    }

    // A pager on a canvas of its own; remove() takes it away again.
    ScrollRect_AutoAdsorption& pager(const std::string& name, ScrollRectType type, int totalPage,
                                     Parts parts = Parts::Full) {
        const char* typeName = type == ScrollRectType::Horizontal ? "Horizontal" : "Vertical";
        // Parsing and spawning both happen here, so whatever the pager reports while it is set up
        // is already in the log when this method returns. A test that wants those lines has to
        // take its mark first.
        ff::spawn(*world, ff::parseScene(pagerScene(name, typeName, totalPage, parts), name + ".json",
                                         assets.get(), *world));
        // The pager is found again by name, so two living pagers must not share one.
        return *object(name).getComponent<ScrollRect_AutoAdsorption>();
    }
    // Destroying the canvas takes the pager, content and cells with it. The cells are called "Cell
    // 1" and so on under each pager, so a leftover one could be found in place of the next case's.
    void remove(const std::string& name) {
        world->destroy(object(name + " canvas"));
        steps(1);
    }

    // Dereferences without a check, so it must not be used on a pager built with
    // Parts::NoScrollView.
    static ff::ScrollView& view(ScrollRect_AutoAdsorption& p) {
        return *p.gameObject().getComponent<ff::ScrollView>();
    }
    // The normalised position along the paging axis.
    static float position(ScrollRect_AutoAdsorption& p) {
        // On a row page 1 is at x = 0 and later pages have larger values; on a column page 1 is at
        // y = 1 and later pages have smaller ones.
        const glm::vec2 at = view(p).normalizedPosition();
        return p.scrollRectType == ScrollRectType::Horizontal ? at.x : at.y;
    }
    // The cross axis is set to 0, the value the glide test later expects to find untouched.
    static void placeAt(ScrollRect_AutoAdsorption& p, float along) {
        view(p).setNormalizedPosition(p.scrollRectType == ScrollRectType::Horizontal
                                          ? glm::vec2(along, 0.0f)
                                          : glm::vec2(0.0f, along));
    }

    // Running a frame per event keeps a press, a move and a release from falling into the same
    // frame.
    void pointer(ff::PointerAction action, glm::vec2 at) {
        world->input().queuePointer(action, at);
        steps(1);
    }
    // A press at the centre and its release the next frame, moved by delta: past the drag
    // threshold, the drag begins and ends in that one frame.
    void flick(glm::vec2 delta) {
        pointer(ff::PointerAction::Down, kCentre);
        pointer(ff::PointerAction::Up, kCentre + delta);
    }
    // The glide leaves 0.8 of the distance each frame, so after 120 frames about 2e-12 of it
    // remains, far inside the 1e-4 the tests allow.
    void settle() { steps(120); }

    // The mark is the number of the next log line, so a later search from it skips lines written
    // by earlier cases.
    static std::uint64_t logMark() { return ff::log::since(0).next; }
    static std::vector<std::string> loggedSince(std::uint64_t mark, const std::string& text) {
        std::vector<std::string> out;
        for (const ff::log::Line& line : ff::log::since(mark).lines)
            if (line.text.find(text) != std::string::npos) out.push_back(line.text);
        return out;
    }
};

TEST_F(PagerTest, InitLaysOutThePagesAndTheContentAlongItsAxis) {
    struct Case {
        ScrollRectType type;
        int totalPage;
        // Entry 0 belongs to page 1. Neighbours lie 1 / (totalPage - 1) apart: 0.5 for three
        // pages, 0.25 for five.
        std::vector<float> positions;
        // Along a row this is the width beyond the view, because the content stretches with it:
        // three pages need 1200, so x is 1200 - 400 = 800. Along a column y is the full height,
        // 1200.
        glm::vec2 sizeDelta;
        glm::vec2 contentSize;
    };
    const auto H = ScrollRectType::Horizontal;
    const auto V = ScrollRectType::Vertical;
    const Case cases[] = {
        {H, 1, {0.0f}, {0, 400}, {400, 400}},
        {H, 3, {0.0f, 0.5f, 1.0f}, {800, 400}, {1200, 400}},
        {H, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {1600, 400}, {2000, 400}},
        {V, 1, {1.0f}, {0, 400}, {400, 400}},
        {V, 3, {1.0f, 0.5f, 0.0f}, {0, 1200}, {400, 1200}},
        {V, 5, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f}, {0, 2000}, {400, 2000}},
    };
    for (const Case& c : cases) {
        const bool horizontal = c.type == H;
        const std::string name = std::string(horizontal ? "Row" : "Column") + " of " + std::to_string(c.totalPage);
        SCOPED_TRACE(name);
        ScrollRect_AutoAdsorption& p = pager(name, c.type, c.totalPage);
        ff::GridLayout& grid = *p.layout;
        // Init has not been called yet, so the grid's constraint and the view's axes must already
        // be set by spawning the pager.
        EXPECT_EQ(grid.constraint,
                  horizontal ? ff::GridConstraint::FixedRowCount : ff::GridConstraint::FixedColumnCount);
        EXPECT_EQ(grid.constraintCount, 1);
        EXPECT_EQ(view(p).horizontal, horizontal);
        EXPECT_EQ(view(p).vertical, !horizontal);
        EXPECT_FALSE(view(p).inertia) << "the glide, not coasting, places the content";

        const std::uint64_t mark = logMark();
        // Moves the content off page 1 first; otherwise the check that Init brings it back would
        // pass without Init doing anything.
        placeAt(p, 0.5f);
        p.Init();
        EXPECT_EQ(loggedSince(mark, "totalPage：" + std::to_string(c.totalPage)).size(), 1u);
        EXPECT_EQ(p.curPage, 1);
        EXPECT_EQ(p.eachPageNormalizedPos, c.positions);
        ff::UiRect& content = *p.content;
        EXPECT_EQ(content.sizeDelta, c.sizeDelta);
        EXPECT_EQ(content.screenRect().size, c.contentSize);
        // A single page is exactly as large as the view, so there is no scroll range in which to
        // compare positions.
        if (c.totalPage > 1) {
            EXPECT_FLOAT_EQ(position(p), c.positions.front()) << "back at page 1";
            // One line of cells: the last sits a page's step on per cell.
            const float first = object("Cell 1").getComponent<ff::UiRect>()->screenRect().min[horizontal ? 0 : 1];
            const float last = object("Cell " + std::to_string(c.totalPage))
                                   .getComponent<ff::UiRect>()->screenRect().min[horizontal ? 0 : 1];
            // The absolute value serves both axes, since cells in a column go down the screen and
            // their y falls. With five pages the last cell is 4 * 400 = 1600 from the first.
            EXPECT_FLOAT_EQ(std::abs(last - first), 400.0f * static_cast<float>(c.totalPage - 1));
        }
        steps(30);
        // With one page both the page spacing and the scroll range come to zero, so a careless
        // division would show up as NaN once the glide has run for some frames.
        EXPECT_FALSE(std::isnan(view(p).normalizedPosition().x) || std::isnan(view(p).normalizedPosition().y));
        remove(name);
    }
}

// A drag counts by the sign of its movement along the paging axis, and the page is held between 1
// and totalPage.
TEST_F(PagerTest, EachDragTurnsOnePageInItsDirectionWithinThePages) {
    struct Case {
        const char* what;
        ScrollRectType type;
        int totalPage;
        std::vector<glm::vec2> drags;
        int page;
    };
    const auto H = ScrollRectType::Horizontal;
    const auto V = ScrollRectType::Vertical;
    // The lists run one drag after another on the same pager: three leftward drags on three pages
    // go 1, 2, 3 and stay at 3, while left, left, right goes 1, 2, 3, 2.
    const Case cases[] = {
        {"leftwards to the next", H, 3, {kLeft}, 2},
        {"rightwards on the first keeps it", H, 3, {kRight}, 1},
        {"past the last keeps it", H, 3, {kLeft, kLeft, kLeft}, 3},
        {"and back", H, 3, {kLeft, kLeft, kRight}, 2},
        {"a long drag is still one page", H, 3, {{-700.0f, 0.0f}}, 2},
        {"across the axis is no move", H, 3, {kUp, kDown, {0.0f, 300.0f}}, 1},
        {"upwards to the next", V, 3, {kUp}, 2},
        {"downwards on the first keeps it", V, 3, {kDown}, 1},
        {"past the last keeps it", V, 3, {kUp, kUp, kUp}, 3},
        {"and back", V, 3, {kUp, kUp, kDown}, 2},
        {"across the axis is no move", V, 3, {kLeft, kRight}, 1},
        {"one page never turns", H, 1, {kLeft, kRight, kLeft}, 1},
        {"one page never turns", V, 1, {kUp, kDown, kUp}, 1},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.type == H ? "Row" : "Column") + " of " +
                                 std::to_string(c.totalPage) + ": " + c.what;
        SCOPED_TRACE(name);
        ScrollRect_AutoAdsorption& p = pager(name, c.type, c.totalPage);
        p.Init();
        for (const glm::vec2 drag : c.drags) {
            flick(drag);
            EXPECT_FALSE(p.inDrag);
            // Lets the glide finish, so the next drag starts from a page at rest.
            settle();
        }
        EXPECT_EQ(p.curPage, c.page);
        // The pager keeps just the coordinate on its paging axis. After the sideways drags on a
        // column, the last release is at (560, 960), so both stored values are 960 and the page
        // stays.
        const glm::vec2 last = kCentre + c.drags.back();
        EXPECT_EQ(p.beginDragPos, c.type == H ? kCentre.x : kCentre.y) << "from the press";
        EXPECT_EQ(p.endDragPos, c.type == H ? last.x : last.y);
        if (c.totalPage > 1) {
            // curPage counts from 1 and the positions from 0, hence the subtraction.
            EXPECT_NEAR(position(p), p.eachPageNormalizedPos[static_cast<std::size_t>(c.page - 1)], 1e-4f);
        }
        remove(name);
    }
}

TEST_F(PagerTest, MovesThatEndWhereTheyBeganKeepThePage) {
    ScrollRect_AutoAdsorption& p = pager("Hats", ScrollRectType::Horizontal, 3);
    p.Init();
    // Starts from the middle page, where a wrong turn in either direction would be seen; on page 1
    // a turn back would be hidden by the limit.
    flick(kLeft);
    settle();
    ASSERT_EQ(p.curPage, 2);

    pointer(ff::PointerAction::Down, kCentre);  // a tap: no drag at all
    pointer(ff::PointerAction::Up, kCentre);
    EXPECT_EQ(p.curPage, 2);

    pointer(ff::PointerAction::Down, kCentre);  // a drag out and back to where it was pressed
    // The drag passes through both sides of the press point, so a pager that judged by the latest
    // movement or the furthest point would turn the page.
    pointer(ff::PointerAction::Move, kCentre + glm::vec2(60.0f, 0.0f));
    EXPECT_TRUE(p.inDrag);
    pointer(ff::PointerAction::Move, kCentre + glm::vec2(-60.0f, 0.0f));
    pointer(ff::PointerAction::Up, kCentre);
    EXPECT_FALSE(p.inDrag);
    EXPECT_EQ(p.endDragPos, p.beginDragPos);
    EXPECT_EQ(p.curPage, 2);
    settle();
    // The drag ended off the glide's path, and the content still has to come to rest on page 2, at
    // 0.5 of three pages.
    EXPECT_NEAR(position(p), 0.5f, 1e-4f);
}

TEST_F(PagerTest, AHeldDragSuspendsTheGlideUntilItEnds) {
    ScrollRect_AutoAdsorption& p = pager("Hats", ScrollRectType::Horizontal, 3);
    p.Init();
    pointer(ff::PointerAction::Down, kCentre);
    pointer(ff::PointerAction::Move, kCentre + glm::vec2(-40.0f, 0.0f));
    ASSERT_TRUE(p.inDrag);
    // Three pages are 1200 wide in a 400 view, which leaves 800 to scroll, so 40 units of pointer
    // movement are 0.05.
    EXPECT_NEAR(position(p), 40.0f / 800.0f, 1e-5f) << "the content follows the pointer";
    // Each repeated move runs a frame without moving the pointer. The page is still 1 while the
    // drag is held, so a single glide step would already pull 0.05 down to 0.04.
    for (int i = 0; i < 10; ++i) pointer(ff::PointerAction::Move, kCentre + glm::vec2(-40.0f, 0.0f));
    EXPECT_NEAR(position(p), 40.0f / 800.0f, 1e-5f) << "no glide back to page 1 while held";
    // The release is at the same place as the last move; the page turns because of where the whole
    // drag ended relative to its press.
    pointer(ff::PointerAction::Up, kCentre + glm::vec2(-40.0f, 0.0f));
    EXPECT_EQ(p.curPage, 2);
    settle();
    EXPECT_NEAR(position(p), 0.5f, 1e-4f);
}

TEST_F(PagerTest, EveryFrameTheGlideClosesAFifthOfTheRemainingDistance) {
    struct Case {
        ScrollRectType type;
        glm::vec2 drag;
        // A row is pulled from 0 to 0.025, and a column from 1 to 0.975, before any glide.
        float released;  // where the drag leaves the content
    };
    const Case cases[] = {
        {ScrollRectType::Horizontal, kLeft, 20.0f / 800.0f},
        {ScrollRectType::Vertical, kUp, 1.0f - 20.0f / 800.0f},
    };
    for (const Case& c : cases) {
        const std::string name = c.type == ScrollRectType::Horizontal ? "Row" : "Column";
        SCOPED_TRACE(name);
        ScrollRect_AutoAdsorption& p = pager(name, c.type, 3);
        p.Init();
        flick(c.drag);
        ASSERT_EQ(p.curPage, 2);
        // The release frame already glides once, after the drag's last move.
        float remaining = 0.5f - (c.released + (0.5f - c.released) * 0.2f);
        // For the row, 0.025 plus a fifth of 0.475 is 0.12, leaving 0.38. The column goes from
        // 0.975 to 0.88 and leaves -0.38; the sign is kept, so overshooting or gliding the wrong
        // way fails too.
        EXPECT_NEAR(0.5f - position(p), remaining, 1e-5f);
        for (int frame = 0; frame < 10; ++frame) {
            steps(1);
            // The share is per frame, not per second: 0.38 becomes 0.304, then 0.2432. A glide
            // scaled by elapsed time would change these numbers.
            remaining *= 0.8f;
            EXPECT_NEAR(0.5f - position(p), remaining, 1e-5f) << "frame " << frame;
        }
        const glm::vec2 at = view(p).normalizedPosition();
        EXPECT_EQ(c.type == ScrollRectType::Horizontal ? at.y : at.x, 0.0f) << "the other axis stays";
        remove(name);
    }
}

TEST_F(PagerTest, InitReturnsToPageOneAndItsPositionFromAnyPage) {
    struct Case {
        ScrollRectType type;
        glm::vec2 next;
    };
    const Case cases[] = {{ScrollRectType::Horizontal, kLeft}, {ScrollRectType::Vertical, kUp}};
    for (const Case& c : cases) {
        const std::string name = c.type == ScrollRectType::Horizontal ? "Row" : "Column";
        SCOPED_TRACE(name);
        ScrollRect_AutoAdsorption& p = pager(name, c.type, 3);
        p.Init();
        flick(c.next);
        // The second flick starts while the first glide is still under way, so the turn has to
        // count from curPage and not from the content's current position.
        flick(c.next);
        settle();
        ASSERT_EQ(p.curPage, 3);
        ASSERT_NEAR(position(p), p.eachPageNormalizedPos.back(), 1e-4f);

        // Changing the field alone lays out nothing; it takes effect through the Init that
        // follows. The three cells stay, and the content size has to follow totalPage, not the
        // number of cells.
        p.totalPage = 2;  // the content changed
        p.Init();
        EXPECT_EQ(p.curPage, 1);
        const float first = c.type == ScrollRectType::Horizontal ? 0.0f : 1.0f;
        // Two pages sit at the two ends of the range: {0, 1} for a row and {1, 0} for a column.
        EXPECT_EQ(p.eachPageNormalizedPos, (std::vector<float>{first, 1.0f - first}));
        // No frame has run since Init, so the position must have been set directly.
        EXPECT_FLOAT_EQ(position(p), first) << "at once, not by gliding";
        EXPECT_EQ(p.content->screenRect().size[c.type == ScrollRectType::Horizontal ? 0 : 1], 800.0f);
        settle();
        // A target left over from page 3 would draw the content away again during these frames.
        EXPECT_FLOAT_EQ(position(p), first);
        remove(name);
    }
}

TEST_F(PagerTest, NothingGlidesBeforeInit) {
    ScrollRect_AutoAdsorption& p = pager("Hats", ScrollRectType::Horizontal, 3);
    // Page 1 of a row lies at 0, so a glide running too early would pull the content away from
    // 0.5.
    placeAt(p, 0.5f);
    steps(30);
    EXPECT_FLOAT_EQ(position(p), 0.5f);
    EXPECT_TRUE(p.eachPageNormalizedPos.empty());
}

TEST_F(PagerTest, AViewItCannotPageIsReportedAndLeftAlone) {
    struct Case {
        Parts parts;
        const char* message;
    };
    const Case cases[] = {
        {Parts::NoGrid, "'No grid': the content 'No grid content' has no GridLayout"},
        {Parts::NoScrollView, "'No scroll view': the object has no ScrollView"},
        {Parts::NoContent, "'No content': its ScrollView has no content"},
    };
    for (const Case& c : cases) {
        const std::string name = c.parts == Parts::NoGrid         ? "No grid"
                                 : c.parts == Parts::NoScrollView ? "No scroll view"
                                                                  : "No content";
        SCOPED_TRACE(name);
        // Taken before the pager is built, because the report is expected from the set-up and is
        // checked before Init is called.
        const std::uint64_t mark = logMark();
        ScrollRect_AutoAdsorption& p = pager(name, ScrollRectType::Horizontal, 3, c.parts);
        EXPECT_EQ(loggedSince(mark, c.message).size(), 1u);
        p.Init();
        EXPECT_TRUE(loggedSince(mark, "totalPage：").empty()) << "Init does nothing";
        // A working Init sets curPage to 1, so 0 shows that it returned before touching the page.
        EXPECT_EQ(p.curPage, 0);
        EXPECT_TRUE(p.eachPageNormalizedPos.empty());
        if (c.parts == Parts::NoGrid) {
            // The scene leaves the axes at their defaults, and a horizontal pager that is fully
            // set up turns vertical off.
            EXPECT_TRUE(view(p).vertical) << "the set-up stopped before the axes";
            // The unsized content is 1200 x 800 in a 400 x 400 view, so both axes have a range and
            // 0.5 is a real position on each.
            view(p).setNormalizedPosition({0.5f, 0.5f});
            steps(30);
            EXPECT_EQ(view(p).normalizedPosition(), glm::vec2(0.5f, 0.5f)) << "nothing glides";
        }
        // Nothing is expected of the page here; the drag and the frames after it merely have to
        // run through with the grid, view or content absent.
        flick(kLeft);
        steps(5);
        remove(name);
    }
}

TEST_F(PagerTest, APageCountBelowOneIsReportedAndLeavesTheViewIdle) {
    struct Case {
        int totalPage;
        bool laidOutBefore;  // a good Init came first
    };
    const Case cases[] = {{0, false}, {-2, false}, {0, true}};
    for (const Case& c : cases) {
        const std::string name = "Pages " + std::to_string(c.totalPage) + (c.laidOutBefore ? " after 3" : "");
        SCOPED_TRACE(name);
        // The last case is spawned with three good pages and gets its bad count afterwards, so
        // there are old page positions to clear.
        ScrollRect_AutoAdsorption& p = pager(name, ScrollRectType::Horizontal, c.laidOutBefore ? 3 : c.totalPage);
        if (c.laidOutBefore) {
            p.Init();
            p.totalPage = c.totalPage;
        }
        const std::uint64_t mark = logMark();
        p.Init();
        EXPECT_EQ(loggedSince(mark, "'" + name + "': totalPage is " + std::to_string(c.totalPage) +
                                        ", expected at least 1").size(), 1u);
        // The list must be emptied even after a good Init, since leftover positions would give the
        // glide a target.
        EXPECT_TRUE(p.eachPageNormalizedPos.empty());
        placeAt(p, 0.5f);
        flick(kLeft);
        flick(kRight);
        // Read after the flicks, because the ScrollView may still move the content by dragging;
        // what must not happen is movement in the frames that follow.
        const float left = position(p);
        steps(30);
        EXPECT_FLOAT_EQ(position(p), left) << "nothing glides";
        remove(name);
    }
}

TEST_F(PagerTest, AnUnknownPagingDirectionInDataIsADataErrorNamingTheField) {
    struct Case {
        json value;
        const char* message;
    };
    // One value has the right type but is not a known name, the other has the wrong type, and each
    // has its own message.
    const Case cases[] = {
        {"Diagonal", "/fields/scrollRectType: unknown value \"Diagonal\""},
        {1, "/fields/scrollRectType: expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        try {
            (void)ff::parseScene(pagerScene("Hats", c.value, 3, Parts::Full), "store.json", assets.get(), *world);
            // Reached when parsing throws nothing, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ff::DataError& e) {
            // Looks for the message as a part of the text, so the error may carry more around the
            // field's path.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
