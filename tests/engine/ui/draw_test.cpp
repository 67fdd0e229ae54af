// The draw list: order, screen geometry, colours with tints and panel alpha, viewport clips,
// sprites and fills, and text broken into lines.
#include "tests/support/sprites.h"
#include "engine/render/image.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/env_override.h"

#include <glm/gtc/constants.hpp>

namespace {

using glm::vec2;
using glm::vec4;

// Builds draw lists from a small UI and checks the items in them, without drawing any pixels.
// Tests place images, labels and controls through the shared UI fixture, turn the world into a
// fresh list for a given screen size, and read back order, geometry, colour, clip and text. Canvas
// units equal pixels at 1080 x 1920, so a 540 x 960 screen halves every length. Positions run
// upwards from the lower-left corner.
class UIDraw : public fftest::UiWorld {
protected:
    // Each call builds a new list from the world as it is now, so a test can change something and
    // draw again to compare.
    ff::UiDrawList draw(vec2 screen = {1080.0f, 1920.0f}) {
        ff::UiDrawList list;
        ff::buildDrawList(world, screen, list);
        return list;
    }
    // The colours' red channels tell the quads apart.
    ff::UiImage& tagged(const std::string& name, float tag, ff::GameObject* parent = nullptr) {
        // Without a parent the image goes to the middle of the canvas; with one it is centred in
        // the parent. Tagged images therefore overlap, and only their order tells them apart.
        ff::UiImage& image = imageAt(name, parent ? vec2(0.0f) : vec2(540.0f, 960.0f), {100, 100}, parent);
        image.color = vec4(tag, 1.0f, 1.0f, 1.0f);
        return image;
    }
    // Tests compare these floats exactly, so a tag has to pass through the draw list unchanged.
    static std::vector<float> tags(const ff::UiDrawList& list) {
        std::vector<float> out;
        for (const ff::UiDrawItem& item : list.items) out.push_back(item.quad.color.r);
        return out;
    }
};

TEST_F(UIDraw, DrawsInHierarchyOrderSkippingWhatIsInactiveOrDisabled) {
    ff::UiImage& a = tagged("A", 0.1f);
    tagged("A1", 0.2f, &a.gameObject());
    ff::UiImage& a2 = tagged("A2", 0.3f, &a.gameObject());
    tagged("A2x", 0.35f, &a2.gameObject());
    tagged("B", 0.4f);
    ff::UiImage& off = tagged("Off", 0.5f);
    ff::UiImage& disabled = tagged("Disabled", 0.6f);
    // A second root canvas with the same default sorting order, created after the fixture's own,
    // so its image comes last.
    ff::GameObject& second = world.createObject("Second canvas");
    second.addComponent<ff::Canvas>();
    imageAt("C", {0, 0}, {10, 10}, &second).color = vec4(0.7f, 1, 1, 1);

    // Three ways to drop out: an inactive object, a disabled graphic and an inactive child. A2
    // itself still draws, so 0.3 stays while its child's 0.35 goes.
    off.gameObject().setActive(false);
    disabled.setEnabled(false);
    a2.gameObject().child(0)->setActive(false);
    EXPECT_EQ(tags(draw()), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.7f}));
}

TEST_F(UIDraw, RootCanvasesDrawBySortingOrderAndTheHighestTakesThePointer) {
    // Creation order is the fixture's canvas, then Top (10), then Below (-1). Sorting has to
    // reverse the last two around the fixture's canvas at 0, which hierarchy order alone would not
    // do.
    ff::GameObject& top = world.createObject("Top canvas");
    top.addComponent<ff::Canvas>().sortingOrder = 10;
    imageAt("Top", {0, 0}, {100, 100}, &top).color = vec4(0.9f, 1, 1, 1);
    ff::GameObject& below = world.createObject("Below canvas");
    below.addComponent<ff::Canvas>().sortingOrder = -1;
    imageAt("Below", {0, 0}, {100, 100}, &below).color = vec4(0.2f, 1, 1, 1);
    tagged("Middle", 0.5f);
    tagged("Middle too", 0.6f);

    const ff::UiDrawList list = draw();
    EXPECT_EQ(tags(list), (std::vector<float>{0.2f, 0.5f, 0.6f, 0.9f}));
    // The index of the first item from a canvas sorted above 0: three items from the canvases at
    // -1 and 0 come before it.
    EXPECT_EQ(list.aboveOverlays, 3u) << "only the canvas above 0 draws over overlay cameras";
    ff::UiGraphic* hit = ui.raycast({540, 960});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), "Top");

    // Top now ties with the fixture's canvas, which was created earlier, so the order is
    // unchanged. No canvas is above 0 any more, and the index moves to the end of the list or
    // beyond.
    top.getComponent<ff::Canvas>()->sortingOrder = 0;
    const ff::UiDrawList level = draw();
    EXPECT_EQ(tags(level), (std::vector<float>{0.2f, 0.5f, 0.6f, 0.9f})) << "equal orders keep hierarchy order";
    EXPECT_GE(level.aboveOverlays, level.items.size());
}

TEST_F(UIDraw, QuadsAreInScreenPixels) {
    ff::UiImage& image = imageAt("I", {0, 0}, {200, 100});
    ff::UiRect& rect = *image.gameObject().getComponent<ff::UiRect>();
    // With anchors and pivot all at the lower-left corner, the position below is measured from the
    // canvas corner, and the rotation turns about the image's own corner.
    rect.anchorMin = rect.anchorMax = rect.pivot = vec2(0.0f);
    rect.setAnchoredPosition({100, 300});
    image.transform().setLocalEulerAngles({0, 0, 90});
    const ff::UiDrawList list = draw({540, 960});  // half scale
    ASSERT_EQ(list.items.size(), 1u);
    const ff::UiQuad& q = list.items[0].quad;
    // The pivot (lower-left corner) sits at (50, 150); the rect turns a quarter about it.
    EXPECT_NEAR(q.center.x, 50.0f - 25.0f, 1e-3f);
    // At half scale the centre lies (50, 25) from the pivot; a quarter turn anticlockwise makes
    // that (-25, 50), so the centre is at (25, 200).
    EXPECT_NEAR(q.center.y, 150.0f + 50.0f, 1e-3f);
    // The size is that of the unturned rect, 200 x 100 halved. Width and height do not swap,
    // because the turn is carried separately in radians.
    EXPECT_NEAR(q.size.x, 100.0f, 1e-3f);
    EXPECT_NEAR(q.size.y, 50.0f, 1e-3f);
    EXPECT_NEAR(q.rotation, glm::half_pi<float>(), 1e-5f);
    EXPECT_EQ(list.items[0].clip, std::nullopt);
}

TEST_F(UIDraw, SpritesSlicesAndFillsArePassedOn) {
    fftest::spritesOf(world).add("ui_test_square", ff::Image(8, 8), vec4(2.0f));
    ff::UiImage& image = imageAt("I", {540, 960}, {100, 100});
    image.sprite = "ui_test_square";
    image.sliced = true;
    image.sliceScale = 2.0f;
    image.fillMethod = ff::FillMethod::Radial360;
    // Above the full amount on purpose: the quad must carry 1.0, clamped.
    image.fillAmount = 1.5f;
    image.fillOrigin = 2;
    ff::UiImage& missing = imageAt("Missing", {540, 960}, {100, 100});
    // An unknown sprite still yields an item, but slicing is dropped along with the sprite even
    // though it was requested.
    missing.sprite = "ui_test_no_such_sprite";
    missing.sliced = true;

    const ff::UiDrawList list = draw({540, 960});
    ASSERT_EQ(list.items.size(), 2u);
    const ff::UiQuad& q = list.items[0].quad;
    EXPECT_EQ(q.sprite, fftest::spritesOf(world).find("ui_test_square"));
    EXPECT_TRUE(q.sliced);
    EXPECT_FLOAT_EQ(q.sliceScale, 1.0f);  // 2 reference units a sprite pixel, at half scale
    EXPECT_EQ(q.fill, ff::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(q.fillAmount, 1.0f);
    EXPECT_EQ(q.fillOrigin, 2);
    EXPECT_EQ(list.items[1].quad.sprite, nullptr);  // drawn as a plain colour
    EXPECT_FALSE(list.items[1].quad.sliced);
    // A second draw meets the missing sprite again, and the warning count must stay at one.
    draw();
    EXPECT_EQ(fftest::logged("ui_test_no_such_sprite").size(), 1u);
}

TEST_F(UIDraw, ColoursAreTintedByTheirControlAndFadedByTheirPanel) {
    ff::Button& button = buttonAt("B", {540, 960}, {100, 100});
    ff::UiImage& image = *button.gameObject().getComponent<ff::UiImage>();
    image.color = vec4(1.0f, 0.5f, 0.5f, 1.0f);
    button.pressedTint = vec4(0.5f, 0.5f, 0.5f, 1.0f);
    button.disabledTint = vec4(1.0f, 1.0f, 1.0f, 0.25f);
    EXPECT_EQ(draw().items[0].quad.color, image.color);
    // The tint multiplies each channel: (1, 0.5, 0.5) times 0.5 gives (0.5, 0.25, 0.25), with
    // alpha left at 1.
    press({540, 960});
    EXPECT_EQ(draw().items[0].quad.color, vec4(0.5f, 0.25f, 0.25f, 1.0f));
    // Released before disabling, so the next colour shows the disabled tint alone: its 0.25 lands
    // in alpha and the other channels stay.
    release({540, 960});
    button.interactable = false;
    EXPECT_EQ(draw().items[0].quad.color, vec4(1.0f, 0.5f, 0.5f, 0.25f));

    // Enabled again so that the disabled tint's alpha does not mix with the panel's fade.
    button.interactable = true;
    ff::UiView& view = canvasObject.addComponent<ff::UiView>();
    view.hide();
    // Five frames must land partway through the fade, as the bounds below require. The quad is
    // then compared with the view's own alpha, not with a fixed number.
    steps(5);
    const float alpha = view.alpha();
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    EXPECT_FLOAT_EQ(draw().items[0].quad.color.a, alpha);
}

TEST_F(UIDraw, ContentOfAScrollViewIsClippedToItsViewport) {
    ff::UiImage& port = imageAt("Viewport", {540, 960}, {400, 200});
    ff::UiImage& content = imageAt("Content", {0, 0}, {400, 1000}, &port.gameObject());
    // Spans y 1210 to 1310, wholly above the viewport's top at 1060. It still gets an item; the
    // list clips it rather than leaving it out.
    imageAt("Row", {0, 300}, {400, 100}, &content.gameObject());
    ff::UiImage& inner = imageAt("Inner port", {0, 0}, {100, 100}, &content.gameObject());
    imageAt("Inner item", {0, 0}, {300, 300}, &inner.gameObject());
    auto& view = port.gameObject().addComponent<ff::ScrollView>();
    view.content = content.gameObject().getComponent<ff::UiRect>();
    auto& innerView = inner.gameObject().addComponent<ff::ScrollView>();
    innerView.content = inner.gameObject().child(0)->getComponent<ff::UiRect>();
    imageAt("After", {540, 960}, {10, 10});

    const ff::UiDrawList list = draw();
    ASSERT_EQ(list.items.size(), 6u);
    // Lower-left corner, then size: 540 - 200 = 340 and 960 - 100 = 860.
    const vec4 portBox(340, 860, 400, 200);
    EXPECT_EQ(list.items[0].clip, std::nullopt);  // the viewport itself
    EXPECT_EQ(list.items[1].clip, portBox);
    EXPECT_EQ(list.items[2].clip, portBox);
    // A viewport's own image is not clipped by its own scroll view, so the inner port carries only
    // the outer box.
    EXPECT_EQ(list.items[3].clip, portBox);
    EXPECT_EQ(list.items[4].clip, vec4(490, 910, 100, 100));  // both viewports
    // A sibling drawn after the scroll view must not inherit its clip.
    EXPECT_EQ(list.items[5].clip, std::nullopt);
}

TEST_F(UIDraw, TextIsBrokenIntoLinesCentredInItsRect) {
    ff::UiRect& box = rectAt("Label", {540, 960}, {200, 300});
    auto& label = box.gameObject().addComponent<ff::UiLabel>();
    // Nine characters take 180 units; adding " cc" would make 240.
    label.text = "aaaa bbbb cc";  // 20 units a character: "aaaa bbbb" fits in 200, "cc" does not
    label.fontSize = 40.0f;
    label.align = ff::TextAlign::Left;
    label.bold = true;
    label.color = vec4(0.2f, 0.3f, 0.4f, 1.0f);
    const ff::UiDrawList list = draw({540, 960});
    ASSERT_EQ(list.items.size(), 2u);
    const ff::UiText& first = list.items[0].text;
    const ff::UiText& second = list.items[1].text;
    EXPECT_EQ(list.items[0].kind, ff::UiDrawItem::Kind::Text);
    EXPECT_EQ(first.text, "aaaa bbbb");
    EXPECT_EQ(second.text, "cc");
    // Two 40-unit lines centred in 300: at 20 above and below the middle, at half scale.
    EXPECT_FLOAT_EQ(first.center.y, 480.0f + 10.0f);
    EXPECT_FLOAT_EQ(second.center.y, 480.0f - 10.0f);
    // The middle of the box, 540 halved, although the text is left-aligned: alignment travels
    // separately and is applied within boxSize.
    EXPECT_FLOAT_EQ(first.center.x, 270.0f);
    // One line's box, not the whole label's: the full 200 width by a 40-unit line, both halved.
    EXPECT_EQ(first.boxSize, vec2(100.0f, 20.0f));
    EXPECT_FLOAT_EQ(first.pixelSize, 20.0f);
    EXPECT_EQ(first.align, ff::TextAlign::Left);
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.color, label.color);
}

TEST_F(UIDraw, WithoutAFontTextIsEstimatedAndTheWarningComesOnce) {
    vec2 size;
    {
        // In force before the text engine is cleared and for both measurements, then undone at the
        // closing brace. That is why size is declared outside the block.
        fftest::EnvOverride font("FIVEFOLD_FONT", "/no/such/font.ttf");
        ui.setTextEngine(nullptr);
        size = ui.measureText("abcd", 20.0f, false);
        ui.measureText("ab", 20.0f, false);
    }
    // The estimate may average between half and a whole font size per character: 40 to 80 for four
    // characters at 20.
    EXPECT_GT(size.x, 20.0f * 2);
    EXPECT_LT(size.x, 20.0f * 4);
    EXPECT_GE(size.y, 20.0f);
    EXPECT_EQ(fftest::logged("estimated").size(), 1u);
}

}  // namespace
