// Painting the game's sprites with the UI painting helpers.
#include "game/presentation/sprites.h"

#include "engine/render/image.h"
#include "engine/ui/paint.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fivefold {
namespace {

using namespace ff::paint;
using ff::Image;
using glm::vec2;
using glm::vec4;

const vec4 kWhite{1.0f};
const vec4 kInk = hex(0x2B2D42);  // the dark of outlines and hubs

vec4 softShadow(float alpha) { return vec4(0.0f, 0.0f, 0.0f, alpha); }

// The same nine-slice border on every side.
vec4 slice(float all) { return vec4(all); }

// The ends of the face's gradient, then a darker tone that colours both the strip below the face
// and the 2-pixel edge around the whole button.
struct ButtonColors {
    std::uint32_t top;
    std::uint32_t bottom;
    std::uint32_t lip;
};

// A glossy button: a coloured face over a darker lip, a shine on its upper half.
Image button(const ButtonColors& c) {
    Image img(160, 120);
    const vec2 lo(10.0f, 8.0f), hi(150.0f, 106.0f);
    const float radius = 30.0f;
    const float lip = 9.0f;
    // Y grows downwards, so the 14 pixels left below the body, against 8 above, give the falling
    // shadow room. Bottom margin 14 plus radius 30 makes 44, the slice border paintSprites gives,
    // so a larger radius would push the curves into the part that stretches.
    const Shape body = roundedRect(lo, hi, radius);
    shadow(img, body, {0.0f, 5.0f}, 12.0f, softShadow(0.28f));
    // The lip colour fills the whole body first; the face drawn next stops 9 pixels short, at y =
    // 97, which leaves the strip from 97 to 106 showing.
    fill(img, body, solid(hex(c.lip)));
    fill(img, roundedRect(lo, {hi.x, hi.y - lip}, radius),
         gradient({0.0f, lo.y}, hex(c.top), {0.0f, hi.y - lip}, hex(c.bottom)));
    fill(img, roundedRect({lo.x + 12.0f, lo.y + 6.0f}, {hi.x - 12.0f, lo.y + 38.0f}, 16.0f),
         gradient({0.0f, lo.y + 6.0f}, vec4(1.0f, 1.0f, 1.0f, 0.45f), {0.0f, lo.y + 38.0f},
                  vec4(1.0f, 1.0f, 1.0f, 0.05f)));
    border(img, body, 2.0f, solid(hex(c.lip)));
    return img;
}

Image panel() {
    Image img(192, 192);
    // The bottom margin of 16 plus the radius of 40 comes to 56, the slice border this sprite is
    // added with, so the rounded corners stay out of the stretched middle. Change the radius, the
    // margins and the slice together.
    const Shape card = roundedRect({14.0f, 10.0f}, {178.0f, 176.0f}, 40.0f);
    shadow(img, card, {0.0f, 6.0f}, 18.0f, softShadow(0.25f));
    fill(img, card, gradient({0.0f, 10.0f}, kWhite, {0.0f, 176.0f}, hex(0xEDF1F7)));
    border(img, card, 3.0f, solid(hex(0xD5DCE8)));
    return img;
}

// A store tile's card: a soft vertical gradient inside a rim, so the hat in use stands out by
// its colours alone.
Image storeTile(std::uint32_t top, std::uint32_t bottom, std::uint32_t rim) {
    Image img(160, 160);
    // The same sum as for the panel: 12 pixels below the card plus radius 28 gives the slice of
    // 40.
    const Shape card = roundedRect({10.0f, 8.0f}, {150.0f, 148.0f}, 28.0f);
    shadow(img, card, {0.0f, 5.0f}, 12.0f, softShadow(0.25f));
    fill(img, card, gradient({0.0f, 8.0f}, hex(top), {0.0f, 148.0f}, hex(bottom)));
    border(img, card, 5.0f, solid(hex(rim)));
    return img;
}

// The ring around the chosen store tile: a bright rim with a soft glow outside the card's edge.
Image storeTileRing() {
    Image img(160, 160);
    // Cutting the inner rectangle from the outer leaves a band 8 pixels wide. The canvas and slice
    // match storeTile's, so the ring follows a card's edge when both are shown at one size.
    const Shape rim = subtract(roundedRect({10.0f, 10.0f}, {150.0f, 150.0f}, 30.0f),
                               roundedRect({18.0f, 18.0f}, {142.0f, 142.0f}, 23.0f));
    // With no offset the glow spreads evenly to all sides, unlike the drop shadows elsewhere,
    // which fall downwards.
    shadow(img, rim, vec2(0.0f), 9.0f, hex(0xFFE066, 0.9f));
    fill(img, rim, solid(hex(0xFFB81F)));
    return img;
}

// A white shape to tint, with an optional edge and shadow.
Image plain(int w, int h, const Shape& shape, float edge = 0.0f, bool shaded = false) {
    Image img(w, h);
    // The shadow goes down before the fill, so the white shape covers the part of it that lies
    // underneath.
    if (shaded) shadow(img, shape, {0.0f, 3.0f}, 8.0f, softShadow(0.2f));
    fill(img, shape, solid(kWhite));
    if (edge > 0.0f) border(img, shape, edge, solid(hex(0xC5CEDB)));
    return img;
}

// A white disc that fades out over its outer fifth: a glow to tint, soft at any size.
Image glow() {
    Image img(128, 128);
    // Only the blurred shadow is painted, with no fill over it, so its soft edge is the picture.
    // The radius of 56 leaves 8 pixels of the canvas on each side for the fade.
    shadow(img, circle({64.0f, 64.0f}, 56.0f), vec2(0.0f), 14.0f, kWhite);
    return img;
}

// A white glyph with a soft shadow.
Image icon(const Shape& glyph) {
    // Glyph shapes are given in the pixels of this 128 x 128 canvas, with (64, 64) as its middle;
    // they need some room at the bottom for the shadow.
    Image img(128, 128);
    shadow(img, glyph, {0.0f, 4.0f}, 8.0f, softShadow(0.3f));
    fill(img, glyph, solid(kWhite));
    return img;
}

Shape hatGlyph() {
    const Shape crown = roundedRect({38.0f, 14.0f}, {90.0f, 84.0f}, 12.0f);
    const Shape brim = roundedRect({14.0f, 80.0f}, {114.0f, 98.0f}, 9.0f);
    // The band is 4 pixels wider than the crown on both sides, so the cut runs right through and
    // leaves a clear gap from y = 62 to 69.
    const Shape band = roundedRect({34.0f, 62.0f}, {94.0f, 69.0f}, 0.0f);
    return subtract(unite(crown, brim), band);
}

Shape closeGlyph() {
    return unite(stroke({{38.0f, 38.0f}, {90.0f, 90.0f}}, 20.0f),
                 stroke({{90.0f, 38.0f}, {38.0f, 90.0f}}, 20.0f));
}

// The corners average to x = (46 + 46 + 96) / 3, about 62.7, so the triangle's weight sits near
// the middle although its box lies to the right. Growing it by 6 pixels then thickens the small
// outline.
Shape playGlyph() { return grow(polygon({{46.0f, 34.0f}, {46.0f, 94.0f}, {96.0f, 64.0f}}), 6.0f); }

// A screen with a play mark cut out: a rewarded video.
Shape adGlyph() {
    return subtract(roundedRect({14.0f, 28.0f}, {114.0f, 100.0f}, 18.0f),
                    grow(polygon({{56.0f, 48.0f}, {56.0f, 80.0f}, {82.0f, 64.0f}}), 3.0f));
}

Shape lockGlyph() {
    // Both rectangles are inset 11 pixels from each other at the top and sides, which sets the
    // bar's thickness. The inner one reaches y = 80, past the outer one's 76, so the shackle is
    // open below and its two ends run down into the body.
    const Shape shackle = subtract(roundedRect({34.0f, 18.0f}, {94.0f, 76.0f}, 30.0f),
                                   roundedRect({45.0f, 29.0f}, {83.0f, 80.0f}, 19.0f));
    const Shape body = roundedRect({24.0f, 56.0f}, {104.0f, 112.0f}, 14.0f);
    // The slot starts at y = 80, inside the circle that ends at 86, so the two join into one hole.
    const Shape keyhole = unite(circle({64.0f, 78.0f}, 8.0f), roundedRect({60.0f, 80.0f}, {68.0f, 98.0f}, 3.0f));
    return subtract(unite(shackle, body), keyhole);
}

Shape checkGlyph() { return stroke({{28.0f, 66.0f}, {54.0f, 92.0f}, {102.0f, 38.0f}}, 20.0f); }

// Ten corners at steps of 36 degrees, alternating between the outer and inner radius, make five
// points. Y grows downwards, so the start at -90 degrees is straight up: the coin's star, centred
// on (64, 62) with outer radius 24, begins at (64, 38).
Shape star(vec2 centre, float outer, float inner) {
    std::vector<vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = glm::radians(-90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(centre + r * vec2(std::cos(angle), std::sin(angle)));
    }
    return polygon(std::move(points));
}

Image coin() {
    Image img(128, 128);
    // The centre sits 2 pixels above the canvas's middle because the shadow falls 4 pixels down.
    const vec2 c(64.0f, 62.0f);
    shadow(img, circle(c, 54.0f), {0.0f, 4.0f}, 8.0f, softShadow(0.3f));
    // The layers go from large to small, each leaving part of the last in view: radius 54 under 44
    // leaves a 10-pixel rim. Each gradient spans its own disc, here from y = 62 - 54 = 8 to 62 +
    // 54 = 116.
    fill(img, circle(c, 54.0f), gradient({0.0f, 8.0f}, hex(0xFFB300), {0.0f, 116.0f}, hex(0xE07B00)));
    fill(img, circle(c, 44.0f), gradient({0.0f, 18.0f}, hex(0xFFE680), {0.0f, 106.0f}, hex(0xFFC107)));
    fill(img, ring(c, 41.0f, 37.0f), solid(hex(0xF0A000, 0.8f)));
    fill(img, star(c, 24.0f, 10.0f), solid(hex(0xE89A00)));
    fill(img, circle({46.0f, 40.0f}, 9.0f), solid(vec4(1.0f, 1.0f, 1.0f, 0.5f)));
    return img;
}

// One set serves both sprites of a lamp: lamp uses the first two colours, lampGlass the last two.
struct LampColors {
    std::uint32_t light;
    std::uint32_t base;
    std::uint32_t rim;
};

// A lamp's lit face; the warden tints it black when the lamp is off. Its glass (below) lies on
// top in both states, so a dark lamp reads as unlit glass in its rim, not as a hole.
Image lamp(const LampColors& c) {
    Image img(128, 128);
    const vec2 centre(64.0f, 64.0f);
    // The gradient runs diagonally, so the face is brightest at the upper left, the side where
    // lampGlass puts its highlights.
    fill(img, circle(centre, 53.0f), gradient({44.0f, 36.0f}, hex(c.light), {88.0f, 100.0f}, hex(c.base)));
    fill(img, circle({58.0f, 56.0f}, 26.0f), solid(hex(c.light, 0.35f)));
    return img;
}

Image lampGlass(const LampColors& c) {
    Image img(128, 128);
    const vec2 centre(64.0f, 64.0f);
    // A thin tint of the lamp's own colour, which still shows over a blacked-out face, so a dark
    // lamp can be told from the others.
    fill(img, circle(centre, 53.0f), solid(hex(c.base, 0.24f)));
    // The ring's inner radius of 52 overlaps the face's 53 by a pixel, so no gap opens between
    // them. Keep the centre and canvas equal in lamp and lampGlass, as the two are laid over each
    // other.
    fill(img, ring(centre, 61.0f, 52.0f), gradient({0.0f, 4.0f}, hex(0x5A5680), {0.0f, 124.0f}, hex(0x1E1B36)));
    fill(img, ring(centre, 52.5f, 50.0f), solid(hex(c.rim, 0.6f)));
    fill(img, circle({50.0f, 46.0f}, 13.0f), solid(vec4(1.0f, 1.0f, 1.0f, 0.38f)));
    fill(img, circle({46.0f, 42.0f}, 4.5f), solid(vec4(1.0f, 1.0f, 1.0f, 0.85f)));
    return img;
}

// The finish banner: black and white squares, sixteen by three, one banner of eight metres.
Image finishChecker() {
    constexpr int kColumns = 16, kRows = 3;
    constexpr float kCell = 16.0f;
    Image img(kColumns * static_cast<int>(kCell), kRows * static_cast<int>(kCell));
    // The light colour covers everything first, so the loop paints only the dark squares.
    fill(img, roundedRect({0.0f, 0.0f}, {kColumns * kCell, kRows * kCell}, 0.0f), solid(hex(0xF6F6F2)));
    // Starting at row % 2 shifts every other row by one square: row 0 darkens columns 0, 2 to 14
    // and row 1 columns 1, 3 to 15. With an even number of columns a row starts and ends in
    // different colours, so banners set side by side continue the pattern.
    for (int row = 0; row < kRows; ++row)
        for (int column = row % 2; column < kColumns; column += 2) {
            const vec2 lo(column * kCell, row * kCell);
            fill(img, roundedRect(lo, lo + vec2(kCell), 0.0f), solid(hex(0x1E1E28)));
        }
    return img;
}

Image progressFrame() {
    Image img(160, 64);
    // The radius of 27 is half the height of 54, which makes the ends full half circles. They
    // finish 4 + 27 = 31 pixels in, within the slice of 32.
    const Shape pill = roundedRect({4.0f, 4.0f}, {156.0f, 58.0f}, 27.0f);
    shadow(img, pill, {0.0f, 3.0f}, 6.0f, softShadow(0.25f));
    fill(img, pill, solid(kWhite));
    // The track is inset 7 pixels from the pill on every side, and that difference is the white
    // frame. Its radius of 20 is again half its height.
    fill(img, roundedRect({11.0f, 11.0f}, {149.0f, 51.0f}, 20.0f), solid(hex(0x3A3F5C, 0.85f)));
    return img;
}

Image progressFill() {
    Image img(160, 64);
    // Round ends as in progressFrame: half of the 56-pixel height is 28, and with the margin of 4
    // they take up exactly the slice of 32.
    fill(img, roundedRect({4.0f, 4.0f}, {156.0f, 60.0f}, 28.0f),
         gradient({0.0f, 4.0f}, hex(0x7CF05A), {0.0f, 60.0f}, hex(0x2DBE3C)));
    fill(img, roundedRect({18.0f, 10.0f}, {142.0f, 24.0f}, 7.0f), solid(vec4(1.0f, 1.0f, 1.0f, 0.35f)));
    return img;
}

Image flipPointer() {
    Image img(64, 256);
    // This point fixes the pivot stated in the header: 32 / 64 = 0.5 across and (256 - 224) / 256
    // = 0.125 up from the bottom. Move the hub and the pivot must follow, or the needle swings
    // about the wrong point.
    const vec2 hub(32.0f, 224.0f);
    const Shape needle = polygon({{19.0f, 224.0f}, {45.0f, 224.0f}, {32.0f, 14.0f}});
    // Needle and hub are united so that they cast one shadow; two separate ones would darken where
    // they overlap.
    shadow(img, unite(needle, circle(hub, 22.0f)), {0.0f, 3.0f}, 6.0f, softShadow(0.3f));
    // The dark needle, grown by 3 pixels, goes under the red one and remains visible as its
    // outline.
    fill(img, grow(needle, 3.0f), solid(kInk));
    fill(img, needle, gradient({0.0f, 14.0f}, hex(0xFF6B6B), {0.0f, 224.0f}, hex(0xD32F2F)));
    fill(img, circle(hub, 22.0f), solid(kInk));
    fill(img, circle(hub, 14.0f), gradient({0.0f, 210.0f}, hex(0xFFD54F), {0.0f, 238.0f}, hex(0xFFA000)));
    fill(img, circle(hub, 5.0f), solid(kWhite));
    return img;
}

Image targetZone() {
    Image img(128, 128);
    // Margin 4 plus radius 20 is 24, so the corners lie well inside the slice of 32.
    const Shape zone = roundedRect({4.0f, 4.0f}, {124.0f, 124.0f}, 20.0f);
    fill(img, zone, solid(hex(0xFF3B3B, 0.28f)));
    border(img, zone, 6.0f, solid(hex(0xFF3B3B)));
    return img;
}

Shape crossHair() {
    const vec2 c(64.0f, 64.0f);
    Shape shape = unite(ring(c, 42.0f, 32.0f), circle(c, 8.0f));
    // One row for each arm, up, down, left and right, as x and y of both ends. The inner ends are
    // 34 pixels from the centre, between the ring's radii of 32 and 42, so the arms join the ring.
    const float ends[4][4] = {{64, 8, 64, 30}, {64, 98, 64, 120}, {8, 64, 30, 64}, {98, 64, 120, 64}};
    for (const auto& e : ends) shape = unite(std::move(shape), stroke({{e[0], e[1]}, {e[2], e[3]}}, 10.0f));
    return shape;
}

// --- hats: the store's pictures, whose names are the hats' identities ----------------------

// One painted layer of a hat.
struct Layer {
    Shape shape;
    Fill paint;
};

// A hat picture: a soft shadow under the whole silhouette, then the layers back to front.
Image hat(const std::vector<Layer>& layers) {
    Image img(128, 128);
    // The first layer seeds the silhouette, so the list must not be empty. The shadow is cast once
    // from the union, before any layer is filled; a shadow for each layer would fall on the layers
    // behind it.
    Shape silhouette = layers.front().shape;
    for (std::size_t i = 1; i < layers.size(); ++i) silhouette = unite(silhouette, layers[i].shape);
    shadow(img, silhouette, {0.0f, 4.0f}, 8.0f, softShadow(0.3f));
    for (const Layer& layer : layers) fill(img, layer.shape, layer.paint);
    return img;
}

// Top to bottom, for the shading of most hat parts.
Fill shade(float top, std::uint32_t light, float bottom, std::uint32_t dark) {
    // Only y varies, so the colours run straight down. Callers mostly pass the part's own top and
    // bottom, which lets the part show the full range from light to dark.
    return gradient({0.0f, top}, hex(light), {0.0f, bottom}, hex(dark));
}

const Fill kShine = solid(vec4(1.0f, 1.0f, 1.0f, 0.3f));

// The upper half of a disc: domes of caps and helmets.
Shape dome(vec2 centre, float radius) {
    // The cut reaches 128, the bottom of the hat canvas, and is a pixel wider than the circle on
    // both sides so that no sliver is left at the edges.
    return subtract(circle(centre, radius),
                    roundedRect({centre.x - radius - 1.0f, centre.y}, {centre.x + radius + 1.0f, 128.0f}, 0.0f));
}

Image partyHat() {
    const Shape cone = polygon({{64.0f, 16.0f}, {100.0f, 102.0f}, {28.0f, 102.0f}});
    std::vector<Layer> layers{{cone, shade(16.0f, 0xFF8AD0, 102.0f, 0xE0338F)}};
    // Each row is x, y and radius. The lowest dot reaches y = 98.5, and the trim added after the
    // dots starts at 96 and covers its end.
    const float dots[4][3] = {{64, 50, 5}, {55, 72, 6}, {76, 86, 6}, {49, 94, 4.5f}};
    for (const auto& d : dots) layers.push_back({circle({d[0], d[1]}, d[2]), solid(hex(0xFFE44D))});
    layers.push_back({roundedRect({24.0f, 96.0f}, {104.0f, 110.0f}, 7.0f), shade(96, 0xFFFFFF, 110, 0xE3E8F0)});
    layers.push_back({circle({64.0f, 16.0f}, 11.0f), shade(5, 0xFFF176, 27, 0xFFC107)});
    return hat(layers);
}

Image topHat() {
    return hat({{roundedRect({36.0f, 14.0f}, {92.0f, 94.0f}, 7.0f), shade(14, 0x4A4A5E, 94, 0x1E1E28)},
                {roundedRect({36.0f, 72.0f}, {92.0f, 85.0f}, 0.0f), shade(72, 0xFF6B6B, 85, 0xD32F2F)},
                {roundedRect({12.0f, 88.0f}, {116.0f, 106.0f}, 9.0f), shade(88, 0x3A3A4A, 106, 0x15151D)},
                {roundedRect({44.0f, 22.0f}, {52.0f, 66.0f}, 4.0f), solid(vec4(1.0f, 1.0f, 1.0f, 0.16f))}});
}

Image crown() {
    // The three upper points, at x = 20, 64 and 108, carry the balls below, each centred 2 pixels
    // above its point; move them together.
    const Shape body = polygon({{20.0f, 102.0f}, {20.0f, 42.0f}, {42.0f, 68.0f}, {64.0f, 30.0f},
                                {86.0f, 68.0f}, {108.0f, 42.0f}, {108.0f, 102.0f}});
    return hat({{body, shade(30, 0xFFEA7A, 102, 0xF5A300)},
                {roundedRect({20.0f, 84.0f}, {108.0f, 104.0f}, 4.0f), shade(84, 0xFFC83D, 104, 0xE08E00)},
                {circle({20.0f, 40.0f}, 7.0f), solid(hex(0xFFE066))},
                {circle({64.0f, 28.0f}, 8.0f), solid(hex(0xFFE066))},
                {circle({108.0f, 40.0f}, 7.0f), solid(hex(0xFFE066))},
                {circle({42.0f, 94.0f}, 5.5f), solid(hex(0xE53935))},
                {circle({64.0f, 94.0f}, 6.5f), solid(hex(0x1E88E5))},
                {circle({86.0f, 94.0f}, 5.5f), solid(hex(0x43A047))}});
}

Image beanie() {
    std::vector<Layer> layers{
        {roundedRect({24.0f, 36.0f}, {104.0f, 104.0f}, 38.0f), shade(36, 0xFF7A7F, 104, 0xD63340)},
        {roundedRect({20.0f, 82.0f}, {108.0f, 108.0f}, 11.0f), shade(82, 0xE6404D, 108, 0xB71C2C)}};
    // Ribs of the cuff, 11 pixels apart and 4 wide: the first starts at x = 31 and the last at 31
    // + 66 = 97, ending at 101, inside the cuff's right edge at 108.
    for (int i = 0; i < 7; ++i) {
        const float x = 31.0f + 11.0f * static_cast<float>(i);
        layers.push_back({roundedRect({x, 86.0f}, {x + 4.0f, 104.0f}, 2.0f), solid(vec4(1.0f, 1.0f, 1.0f, 0.18f))});
    }
    layers.push_back({circle({64.0f, 30.0f}, 14.0f), shade(16, 0xFFFFFF, 44, 0xDDE3EC)});
    return hat(layers);
}

Image cap() {
    // The dome's top is at 88 - 40 = 48, where the small button sits. The peak reaches right to x
    // = 120 and starts 6 pixels above the dome's flat edge, so no seam shows.
    return hat({{dome({58.0f, 88.0f}, 40.0f), shade(48, 0x64B5F6, 88, 0x1565C0)},
                {roundedRect({56.0f, 82.0f}, {120.0f, 98.0f}, 8.0f), shade(82, 0x1E6FD0, 98, 0x0D47A1)},
                {stroke({{58.0f, 52.0f}, {58.0f, 86.0f}}, 3.0f), solid(vec4(1.0f, 1.0f, 1.0f, 0.35f))},
                {circle({58.0f, 48.0f}, 5.0f), solid(hex(0xFFFFFF))},
                {roundedRect({30.0f, 62.0f}, {40.0f, 76.0f}, 5.0f), kShine}});
}

Image halo() {
    Image img(128, 128);
    const Shape band = ring({64.0f, 64.0f}, 42.0f, 29.0f);
    // The halo does not go through hat(), because it needs a golden glow on all sides in place of
    // the dark shadow below.
    shadow(img, band, vec2(0.0f), 14.0f, hex(0xFFD54F, 0.7f));
    fill(img, band, gradient({30.0f, 30.0f}, hex(0xFFF59D), {100.0f, 100.0f}, hex(0xFFB300)));
    fill(img, star({64.0f, 23.0f}, 9.0f, 3.5f), solid(kWhite));
    fill(img, star({100.0f, 84.0f}, 6.0f, 2.5f), solid(kWhite));
    return img;
}

Image chefHat() {
    // The three circles are united into one shape so that a single gradient spans them, from y =
    // 38 - 27 = 11 to 52 + 23 = 75; separate layers would show their edges.
    const Shape puff = unite(unite(circle({40.0f, 52.0f}, 23.0f), circle({64.0f, 38.0f}, 27.0f)),
                             circle({88.0f, 52.0f}, 23.0f));
    std::vector<Layer> layers{{puff, shade(11, 0xFFFFFF, 75, 0xE4E9F1)},
                              {roundedRect({34.0f, 58.0f}, {94.0f, 106.0f}, 9.0f), shade(58, 0xFBFCFE, 106, 0xD5DCE8)}};
    for (float x : {50.0f, 64.0f, 78.0f})
        layers.push_back({stroke({{x, 66.0f}, {x, 98.0f}}, 3.0f), solid(hex(0xC5CEDB))});
    return hat(layers);
}

Image wizardHat() {
    // The tip is at x = 86 over a base from 36 to 92, so the hat leans right. The brim hides the
    // cone's foot, and the band ends where the brim begins.
    return hat({{polygon({{86.0f, 8.0f}, {92.0f, 92.0f}, {36.0f, 92.0f}}), shade(8, 0x9575CD, 92, 0x4527A0)},
                {roundedRect({10.0f, 86.0f}, {118.0f, 104.0f}, 9.0f), shade(86, 0x6A45C2, 104, 0x311B92)},
                {roundedRect({40.0f, 76.0f}, {91.0f, 86.0f}, 2.0f), solid(hex(0xFFCA28))},
                {star({68.0f, 58.0f}, 10.0f, 4.0f), solid(hex(0xFFE44D))},
                {star({80.0f, 34.0f}, 6.0f, 2.5f), solid(hex(0xFFE44D))},
                {circle({54.0f, 68.0f}, 3.0f), solid(hex(0xFFF8E1))}});
}

Image cowboyHat() {
    // The dip to y = 38 between two peaks at 28 makes the crease on top.
    const Shape crownPart = polygon({{38.0f, 86.0f}, {42.0f, 36.0f}, {55.0f, 28.0f}, {64.0f, 38.0f},
                                     {73.0f, 28.0f}, {86.0f, 36.0f}, {90.0f, 86.0f}});
    const Shape brim = polygon({{6.0f, 70.0f}, {24.0f, 86.0f}, {104.0f, 86.0f}, {122.0f, 70.0f},
                                {116.0f, 96.0f}, {96.0f, 106.0f}, {32.0f, 106.0f}, {12.0f, 96.0f}});
    return hat({{crownPart, shade(28, 0xD89A5B, 86, 0x8D5524)},
                {brim, shade(70, 0xC68642, 106, 0x7A4A1E)},
                {roundedRect({40.0f, 72.0f}, {88.0f, 82.0f}, 2.0f), solid(hex(0x4E2E12))},
                {circle({78.0f, 77.0f}, 3.5f), solid(hex(0xFFD54F))}});
}

Image mortarboard() {
    return hat({{roundedRect({34.0f, 48.0f}, {94.0f, 92.0f}, 12.0f), shade(48, 0x37474F, 92, 0x1C262B)},
                {polygon({{64.0f, 20.0f}, {122.0f, 46.0f}, {64.0f, 72.0f}, {6.0f, 46.0f}}),
                 shade(20, 0x4F5B62, 72, 0x263238)},
                {stroke({{64.0f, 46.0f}, {102.0f, 58.0f}, {104.0f, 84.0f}}, 4.0f), solid(hex(0xFFC107))},
                {roundedRect({97.0f, 80.0f}, {111.0f, 104.0f}, 5.0f), shade(80, 0xFFE082, 104, 0xFFA000)},
                {circle({64.0f, 46.0f}, 5.0f), solid(hex(0xFFD54F))}});
}

Image giftBox() {
    return hat({{roundedRect({26.0f, 52.0f}, {102.0f, 106.0f}, 8.0f), shade(52, 0xFF6E6E, 106, 0xC62828)},
                {roundedRect({20.0f, 42.0f}, {108.0f, 60.0f}, 7.0f), shade(42, 0xFF8A80, 60, 0xE53935)},
                {roundedRect({57.0f, 42.0f}, {71.0f, 106.0f}, 2.0f), shade(42, 0xFFE57F, 106, 0xFFB300)},
                {ring({46.0f, 30.0f}, 15.0f, 7.0f), solid(hex(0xFFCA28))},
                {ring({82.0f, 30.0f}, 15.0f, 7.0f), solid(hex(0xFFCA28))},
                {circle({64.0f, 38.0f}, 8.0f), solid(hex(0xFFB300))}});
}

Image flower() {
    std::vector<Layer> layers{
        {polygon({{70.0f, 92.0f}, {104.0f, 100.0f}, {86.0f, 114.0f}}), solid(hex(0x66BB6A))}};
    // Six petals at steps of 60 degrees, the first straight up at (64, 36). Neighbours are 26
    // pixels apart with a radius of 18, so they overlap, and the yellow disc of radius 16 covers
    // the hole they leave in the middle.
    for (int i = 0; i < 6; ++i) {
        const float angle = glm::radians(60.0f * static_cast<float>(i) - 90.0f);
        const vec2 at = vec2(64.0f, 62.0f) + 26.0f * vec2(std::cos(angle), std::sin(angle));
        // The gradient moves with the petal, so all six are shaded alike wherever they lie.
        layers.push_back({circle(at, 18.0f), gradient(at - vec2(0.0f, 18.0f), hex(0xFFA6C9),
                                                      at + vec2(0.0f, 18.0f), hex(0xEC407A))});
    }
    layers.push_back({circle({64.0f, 62.0f}, 16.0f), shade(46, 0xFFF176, 78, 0xFFB300)});
    layers.push_back({circle({59.0f, 57.0f}, 4.0f), solid(vec4(1.0f, 1.0f, 1.0f, 0.55f))});
    return hat(layers);
}

Image vikingHelmet() {
    // The right horn is this one mirrored, each x becoming 128 - x (30 and 98, 12 and 116), so
    // edit both. They come first in the list because the dome has to cover their roots.
    const Shape hornLeft = polygon({{30.0f, 80.0f}, {12.0f, 58.0f}, {8.0f, 20.0f}, {24.0f, 46.0f}, {44.0f, 66.0f}});
    const Shape hornRight = polygon({{98.0f, 80.0f}, {116.0f, 58.0f}, {120.0f, 20.0f}, {104.0f, 46.0f}, {84.0f, 66.0f}});
    std::vector<Layer> layers{{hornLeft, shade(20, 0xFFF8E7, 80, 0xD9BF8C)},
                              {hornRight, shade(20, 0xFFF8E7, 80, 0xD9BF8C)},
                              {dome({64.0f, 90.0f}, 40.0f), shade(50, 0xCFD8DC, 90, 0x78909C)},
                              {roundedRect({20.0f, 82.0f}, {108.0f, 98.0f}, 6.0f), shade(82, 0xBCAAA4, 98, 0x795548)},
                              {roundedRect({58.0f, 90.0f}, {70.0f, 112.0f}, 4.0f), shade(90, 0xB0BEC5, 112, 0x607D8B)}};
    // The spacing skips x = 64, where the nose guard crosses the band.
    for (float x : {32.0f, 48.0f, 80.0f, 96.0f}) layers.push_back({circle({x, 90.0f}, 3.0f), solid(hex(0xFFE082))});
    layers.push_back({roundedRect({40.0f, 60.0f}, {50.0f, 76.0f}, 5.0f), kShine});
    return hat(layers);
}

Image pumpkin() {
    // United for one gradient, as in chefHat: the middle circle sets its range, 72 - 34 = 38 to 72
    // + 34 = 106.
    const Shape body = unite(unite(circle({44.0f, 74.0f}, 30.0f), circle({84.0f, 74.0f}, 30.0f)),
                             circle({64.0f, 72.0f}, 34.0f));
    return hat({{body, shade(38, 0xFFB74D, 106, 0xE65100)},
                {stroke({{52.0f, 46.0f}, {48.0f, 74.0f}, {52.0f, 102.0f}}, 3.0f), solid(hex(0xE65100, 0.6f))},
                {stroke({{76.0f, 46.0f}, {80.0f, 74.0f}, {76.0f, 102.0f}}, 3.0f), solid(hex(0xE65100, 0.6f))},
                {roundedRect({58.0f, 22.0f}, {70.0f, 44.0f}, 4.0f), shade(22, 0x9CCC65, 44, 0x558B2F)},
                {polygon({{70.0f, 32.0f}, {94.0f, 22.0f}, {84.0f, 38.0f}}), solid(hex(0x7CB342))},
                {roundedRect({32.0f, 58.0f}, {40.0f, 72.0f}, 4.0f), kShine}});
}

}  // namespace

ff::SpriteLibrary paintSprites() {
    ff::SpriteLibrary sprites;
    sprites.add("panel", panel(), slice(56.0f));
    // The colour sets share one geometry, so a single slice of 44 fits them all.
    const std::pair<const char*, ButtonColors> buttons[] = {
        {"button_green", {0x6BE86B, 0x22B04A, 0x178A37}},
        {"button_blue", {0x5CCBFF, 0x1E88E5, 0x1565C0}},
        {"button_orange", {0xFFC94D, 0xFF8F1F, 0xD96A00}},
        {"button_red", {0xFF7B7B, 0xE53935, 0xB71C1C}},
        {"button_purple", {0xC99BFF, 0x8E44EC, 0x6A1FC2}},
        {"button_grey", {0xE1E5EA, 0xA9B1BC, 0x87909C}},
    };
    for (const auto& [name, colors] : buttons) sprites.add(name, button(colors), slice(44.0f));
    sprites.add("rounded", plain(96, 96, roundedRect({2.0f, 2.0f}, {94.0f, 94.0f}, 24.0f)), slice(32.0f));
    // Sprites added without a slice, like this one, have no border to keep their edges from
    // stretching.
    sprites.add("circle", plain(64, 64, circle({32.0f, 32.0f}, 31.0f)));
    sprites.add("glow", glow());
    sprites.add("checkbox", plain(96, 96, roundedRect({8.0f, 6.0f}, {88.0f, 86.0f}, 20.0f), 4.0f, true),
                slice(32.0f));
    sprites.add("input_field", plain(128, 96, roundedRect({6.0f, 4.0f}, {122.0f, 88.0f}, 22.0f), 3.0f, true),
                slice(36.0f));
    sprites.add("icon_store", icon(hatGlyph()));
    sprites.add("icon_close", icon(closeGlyph()));
    sprites.add("icon_play", icon(playGlyph()));
    sprites.add("icon_ad", icon(adGlyph()));
    sprites.add("icon_lock", icon(lockGlyph()));
    sprites.add("icon_check", icon(checkGlyph()));
    sprites.add("coin", coin());
    sprites.add("store_tile_normal", storeTile(0xFFFFFF, 0xE3E9F4, 0xC5CEDB), slice(40.0f));
    sprites.add("store_tile_using", storeTile(0xFFF6C2, 0xFFC94D, 0x22B04A), slice(40.0f));
    sprites.add("store_tile_selected", storeTileRing(), slice(40.0f));
    const LampColors red{0xFF9A8A, 0xFF2D2D, 0x9E1010};
    const LampColors yellow{0xFFF3A0, 0xFFC400, 0xB07A00};
    const LampColors green{0xA8FFB8, 0x22D94A, 0x0E7A28};
    sprites.add("light_red", lamp(red));
    sprites.add("light_red_glass", lampGlass(red));
    sprites.add("light_yellow", lamp(yellow));
    sprites.add("light_yellow_glass", lampGlass(yellow));
    sprites.add("light_green", lamp(green));
    sprites.add("light_green_glass", lampGlass(green));
    sprites.add("finish_checker", finishChecker());
    sprites.add("progress_frame", progressFrame(), slice(32.0f));
    sprites.add("progress_fill", progressFill(), slice(32.0f));
    sprites.add("flip_pointer", flipPointer());
    sprites.add("target_zone", targetZone(), slice(32.0f));
    sprites.add("shot_icon", icon(crossHair()));
    // Each name is paired with the function that paints it, called in the loop below. A new hat
    // needs a function and a row here; changing a name changes the hat's identity.
    const std::pair<const char*, Image (*)()> hats[] = {
        {"hat_party", partyHat},     {"hat_top", topHat},         {"hat_crown", crown},
        {"hat_beanie", beanie},      {"hat_cap", cap},            {"hat_halo", halo},
        {"hat_chef", chefHat},       {"hat_wizard", wizardHat},   {"hat_cowboy", cowboyHat},
        {"hat_mortarboard", mortarboard}, {"hat_gift", giftBox},  {"hat_flower", flower},
        {"hat_viking", vikingHelmet}, {"hat_pumpkin", pumpkin},
    };
    for (const auto& [name, paint] : hats) sprites.add(name, paint());
    return sprites;
}

}  // namespace fivefold
