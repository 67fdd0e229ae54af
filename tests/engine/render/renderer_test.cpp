// Frames drawn for real with the software OpenGL driver on an off-screen surface: a known
// scene's picture (on desktop GL and on GLES), smoothed edges, transparency, disabled meshes,
// shadows, particles, UI clipping and fills, sprite refreshes, overlay cameras over the UI,
// screenshots as PNG files and the service that renders after the late steps.
#include "tests/support/sprites.h"
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <set>

#include "engine/render/gl.h"
#include "engine/render/png.h"
#include "engine/render/render_service.h"
#include "engine/render/shaders.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"
#include "engine/visual/light.h"
#include "engine/visual/mesh_renderer.h"
#include "tests/engine/render/offscreen.h"
#include "tests/support/quiet_log.h"
#include "tests/support/temp_dir.h"

namespace {

// Draws small worlds on an off-screen GL surface and checks single pixels and the renderer's
// counters. A typical test fills an ff::World through the add helpers, passes it with a UI draw
// list to renderFrame and reads the picture back with screenshot. Two vertical scales meet here:
// UI positions, clips and viewports count y from the bottom, image rows from the top, so UI y lies
// at row kSize.y - y. The log is quieted before a surface is opened. The last tests draw through
// ff::RenderService instead, which renders on world.step() while it lives.
constexpr glm::ivec2 kSize{270, 480};
constexpr glm::vec4 kSkyTop{0.2f, 0.4f, 0.9f, 1.0f};
constexpr glm::vec4 kSkyBottom{0.9f, 0.9f, 0.6f, 1.0f};

// A pixel as 0..255 per channel; y counts from the top row, as in the image.
glm::ivec4 at(const ff::Image& image, int x, int y) {
    // Widened to int, the four bytes print as numbers in failure messages instead of as
    // characters.
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The sky's gradient at the centre of an image row. It depends on the row alone, not on where the
// camera points. Row 20 gives t = 1 - 20.5 / 480 = 0.957, so about (59, 107, 226); row 0 is nearly
// kSkyTop and row 479 nearly kSkyBottom.
glm::ivec4 expectedSky(int row) {
    const float t = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(kSize.y);
    return glm::ivec4(glm::round(glm::mix(kSkyBottom, kSkyTop, t) * 255.0f));
}

// Compares channels with each other, so shading may vary. The sky in mid-screen, about (140, 166,
// 191), fails because of its green and blue.
bool reddish(glm::ivec4 c) {
    return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b;
}

// Makes the world's main camera. The position is set before lookAt, which gets just the target and
// has to turn from where the object stands.
ff::Camera& addCamera(ff::World& world, glm::vec3 position, glm::vec3 target) {
    ff::GameObject& o = world.createObject("Camera");
    o.transform().setPosition(position);
    o.transform().lookAt(target);
    ff::Camera& camera = o.addComponent<ff::Camera>();
    camera.isMain = true;
    camera.skyTop = kSkyTop;
    camera.skyBottom = kSkyBottom;
    return camera;
}

ff::MeshRenderer& addMesh(ff::World& world, ff::PrimitiveShape shape, glm::vec3 position,
                          glm::vec3 size, glm::vec4 color) {
    ff::GameObject& o = world.createObject("Mesh");
    o.transform().setPosition(position);
    ff::MeshRenderer& m = o.addComponent<ff::MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.color = color;
    return m;
}

// Angles are in degrees: {90, 0, 0} shines straight down, {0, 0, 0} along +z.
ff::DirectionalLight& addSun(ff::World& world, glm::vec3 euler) {
    ff::GameObject& o = world.createObject("Sun");
    o.transform().setEulerAngles(euler);
    return o.addComponent<ff::DirectionalLight>();
}

ff::UiDrawItem quadItem(glm::vec2 centre, glm::vec2 size, glm::vec4 color) {
    ff::UiDrawItem item;
    item.quad.center = centre;
    item.quad.size = size;
    item.quad.color = color;
    return item;
}

// The scene of the screenshot tests: a red box on a green plane under a sun, a blue square in
// the top-left corner of the UI and a line of white text near the bottom.
void buildScene(ff::World& world, ff::UiDrawList& ui) {
    addCamera(world, {0, 3, -6}, {0, 0.5f, 0});
    addSun(world, {50, 30, 0});
    addMesh(world, ff::PrimitiveShape::Box, {0, 0.5f, 0}, glm::vec3(1.5f), {0.9f, 0.1f, 0.1f, 1});
    addMesh(world, ff::PrimitiveShape::Plane, {0, 0, 0}, {20, 1, 20}, {0.2f, 0.7f, 0.2f, 1});
    // Covers x 0 to 80 and y 400 to 480, which is image rows 0 to 79.
    ui.items.push_back(quadItem({40, kSize.y - 40}, {80, 80}, {0, 0, 1, 1}));
    ff::UiDrawItem text;
    text.kind = ff::UiDrawItem::Kind::Text;
    text.text.text = "Fivefold";
    // The 50-pixel box reaches from y 35 to 85, image rows 395 to 444; the test counts white
    // pixels in rows 400 to 439.
    text.text.center = {135, 60};
    text.text.boxSize = {250, 50};
    text.text.pixelSize = 40;
    text.text.color = {1, 1, 1, 1};
    ui.items.push_back(text);
}

// The constructor runs before the test body, so the log is quiet by the time the body opens its
// surface.
class RenderScreenshot : public ::testing::TestWithParam<ff::GlApi> {
protected:
    RenderScreenshot() { fftest::quietLog(); }
};

// Draws the scene once and probes it region by region, then sends the picture through a PNG file.
// The size checks are ASSERTs because the later probes index pixels by kSize.
TEST_P(RenderScreenshot, KnownSceneDrawsWhereExpected) {
    fftest::Offscreen gl(kSize, GetParam());
    ASSERT_EQ(gl.platform.screenSize(), kSize);
    ff::World world;
    ff::UiDrawList ui;
    buildScene(world, ui);
    gl.renderer.renderFrame(world, ui);
    // Read before present, since the back buffer's contents are undefined after a swap.
    const ff::Image shot = gl.renderer.screenshot();
    gl.platform.present();
    ASSERT_EQ(shot.width, kSize.x);
    ASSERT_EQ(shot.height, kSize.y);

    // Takes every seventh pixel both ways, 39 by 69 points, and keeps the distinct colours; a
    // blank frame would leave one.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < shot.height; y += 7)
        for (int x = 0; x < shot.width; x += 7)
            colours.insert({at(shot, x, y).r, at(shot, x, y).g, at(shot, x, y).b});
    EXPECT_GT(colours.size(), 20u) << "the picture is nearly uniform";

    const glm::ivec4 centre = at(shot, kSize.x / 2, kSize.y / 2);
    EXPECT_TRUE(reddish(centre)) << centre.r << " " << centre.g << " " << centre.b;

    for (int y = 10; y < 70; y += 10)
        for (int x = 10; x < 70; x += 10) {
            const glm::ivec4 c = at(shot, x, y);
            EXPECT_TRUE(c.b > 240 && c.r < 15 && c.g < 15) << "UI square at " << x << "," << y;
        }

    // x = 200 is clear of the UI square, which ends at 80. A difference of 3 steps per channel is
    // allowed for rounding.
    for (int y : {2, 20, 40}) {
        const glm::ivec4 sky = expectedSky(y);
        const glm::ivec4 c = at(shot, 200, y);
        EXPECT_NEAR(c.r, sky.r, 3) << "sky row " << y;
        EXPECT_NEAR(c.g, sky.g, 3) << "sky row " << y;
        EXPECT_NEAR(c.b, sky.b, 3) << "sky row " << y;
        EXPECT_EQ(c.a, 255);
    }

    int white = 0;
    for (int y = kSize.y - 80; y < kSize.y - 40; ++y)
        for (int x = 50; x < 220; ++x) {
            const glm::ivec4 c = at(shot, x, y);
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
        }
    EXPECT_GT(white, 100) << "no text drawn";

    fftest::TempDir dir;
    ff::writePng(shot, dir / "scene.png");
    int w = 0, h = 0, channels = 0;
    // The 4 asks for four channels, so the bytes line up with shot.rgba whatever the file stores.
    // The buffer belongs to stb and goes back through stbi_image_free.
    stbi_uc* read = stbi_load((dir / "scene.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, kSize.x);
    EXPECT_EQ(h, kSize.y);
    EXPECT_EQ(std::vector<std::uint8_t>(read, read + shot.rgba.size()), shot.rgba);
    stbi_image_free(read);
}

// The lambda names the runs, as in RenderApis/RenderScreenshot.KnownSceneDrawsWhereExpected/Es,
// where gtest would otherwise put an index.
INSTANTIATE_TEST_SUITE_P(RenderApis, RenderScreenshot,
                         ::testing::Values(ff::GlApi::Desktop, ff::GlApi::Es),
                         [](const auto& info) {
                             return info.param == ff::GlApi::Es ? "Es" : "Desktop";
                         });

// A white square turned on black, so its edges cross the pixel rows at a slant, and a white
// UI bar with straight edges below it. Lit black with a white glow, the square is white all over.
struct SlantedSquare {
    explicit SlantedSquare(ff::GlApi api, bool antiAliasing)
        : gl(kSize, api, settings(antiAliasing)) {
        ff::Camera& camera = addCamera(world, {0, 0, -5}, {0, 0, 0});
        // A flat black background instead of the sky's gradient, so that between() can take a grey
        // pixel for a smoothed edge.
        camera.clear = ff::CameraClear::Color;
        camera.clearColor = {0, 0, 0, 1};
        ff::MeshRenderer& square =
            addMesh(world, ff::PrimitiveShape::Box, {0, 0, 0}, {2, 2, 0.2f}, {0, 0, 0, 1});
        square.emission = glm::vec3(1.0f);
        square.transform().setEulerAngles({0, 0, 25});
        // Covers x 35 to 235 and y 25 to 55, image rows 425 to 454. The edges fall on whole pixels
        // and need no blending.
        ui.items.push_back(quadItem({135, 40}, {200, 30}, {1, 1, 1, 1}));
    }
    // Static because it runs in the initialiser of gl, while the object is still being built.
    static ff::RenderSettings settings(bool antiAliasing) {
        ff::RenderSettings s;
        s.antiAliasing = antiAliasing;
        return s;
    }
    // Pixels neither black nor white in the rows from y0 to y1 (from the top).
    int between(const ff::Image& shot, int y0, int y1) const {
        // Red alone is enough in a picture of black, white and greys. Levels up to 8 count as
        // black, from 247 as white.
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (const int r = at(shot, x, y).r; r > 8 && r < 247) ++count;
        return count;
    }

    // Members are built in the order of declaration, so this one silences the log before gl opens
    // the surface. Placed below gl, it would come too late.
    struct QuietLog {
        QuietLog() { fftest::quietLog(); }
    } quiet;
    fftest::Offscreen gl;
    ff::World world;
    ff::UiDrawList ui;
};

class RenderAntiAliasing : public ::testing::TestWithParam<ff::GlApi> {};

// Draws the scene with smoothing off and then on, with a new surface for both passes because the
// setting is handed over when the surface is made. Off, a pixel is black or white; on, the slanted
// edges must leave more than 100 greys.
TEST_P(RenderAntiAliasing, SmoothsSlantedEdgesOfTheSceneOnly) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "anti-aliased" : "aliased");
        SlantedSquare scene(GetParam(), on);
        scene.gl.renderer.renderFrame(scene.world, scene.ui);
        const ff::Image shot = scene.gl.renderer.screenshot();
        scene.gl.platform.present();
        // Away from the edges nothing changes.
        EXPECT_EQ(at(shot, kSize.x / 2, kSize.y / 2), glm::ivec4(255, 255, 255, 255));
        EXPECT_EQ(at(shot, 5, 5), glm::ivec4(0, 0, 0, 255));
        // Splits the image at row 380: the square lies above, the UI bar in the 100 rows below.
        const int sceneRows = kSize.y - 100;
        if (on)
            EXPECT_GT(scene.between(shot, 0, sceneRows), 100) << "the square's edges stay hard";
        else
            EXPECT_EQ(scene.between(shot, 0, sceneRows), 0);
        // The UI goes on after the smoothing: its edges stay exact.
        EXPECT_EQ(scene.between(shot, sceneRows, kSize.y), 0);
        EXPECT_EQ(at(shot, 135, kSize.y - 40), glm::ivec4(255, 255, 255, 255));
    }
}

INSTANTIATE_TEST_SUITE_P(RenderApis, RenderAntiAliasing,
                         ::testing::Values(ff::GlApi::Desktop, ff::GlApi::Es),
                         [](const auto& info) {
                             return info.param == ff::GlApi::Es ? "Es" : "Desktop";
                         });

class RenderFrame : public ::testing::Test {
protected:
    // Renders one frame of the fixture's world and reads it back without presenting it. Stats read
    // afterwards are those of this frame.
    ff::Image draw(const ff::UiDrawList& ui = {}) {
        gl.renderer.renderFrame(world, ui);
        return gl.renderer.screenshot();
    }
    // Pixel (135, 240). Row 240 is the first one below the overlay quarter, so the panel and the
    // preview there do not cover it.
    glm::ivec4 centre(const ff::Image& shot) { return at(shot, kSize.x / 2, kSize.y / 2); }

    struct QuietLog {
        QuietLog() { fftest::quietLog(); }
    } quiet;  // before the platform, which logs what it opened
    fftest::Offscreen gl{kSize};
    // Declared after gl, so it is destroyed first, while the surface still exists.
    ff::World world;
};

bool greenish(glm::ivec4 c) {
    return c.g > 150 && c.r < 60 && c.b < 60;
}

// The top-right quarter of the screen (in image rows, from the top), where the overlays go.
bool inPreview(int x, int y) {
    return x >= kSize.x / 2 && y < kSize.y / 2;
}
constexpr glm::ivec2 kPreviewCentre{kSize.x * 3 / 4, kSize.y / 4};

// Catches an overlay that spills over its viewport: with green drawn inside the quarter, the count
// outside must be 0.
int greenOutsideThePreview(const ff::Image& shot) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!inPreview(x, y) && greenish(at(shot, x, y))) ++count;
    return count;
}

// A glowing green ball (the subject) at the origin, an overlay camera 2 m before it drawing
// into the top-right quarter, and a blue UI panel over that quarter.
struct DrawnPreview {
    // Builds its objects in the given world and keeps plain pointers to them, so the world must
    // outlive this object. The panel is drawn once a test passes ui to a frame.
    explicit DrawnPreview(ff::World& world) {
        subject = &world.createObject("Preview");
        ball = &subject->addComponent<ff::MeshRenderer>();
        ball->shape = ff::PrimitiveShape::Sphere;
        // Black with a green glow shows green without any light, so tests of placement do not
        // depend on lighting.
        ball->color = {0, 0, 0, 1};
        ball->emission = {0, 1, 0};
        ff::GameObject& eye = world.createObject("Preview Camera");
        eye.transform().setPosition({0, 0, -2});
        eye.transform().lookAt({0, 0, 0});
        camera = &eye.addComponent<ff::Camera>();
        camera->overlay = true;
        // Fractions of the screen as x, y, width and height from the bottom left: x 135 to 270 and
        // y 240 to 480, which is image rows 0 to 239. The panel has the same extent.
        camera->viewport = {0.5f, 0.5f, 0.5f, 0.5f};
        camera->subject = subject;
        ui.items.push_back(quadItem({kSize.x * 0.75f, kSize.y * 0.75f},
                                    {kSize.x * 0.5f, kSize.y * 0.5f}, {0, 0, 1, 1}));
    }
    ff::GameObject* subject = nullptr;
    ff::MeshRenderer* ball = nullptr;
    ff::Camera* camera = nullptr;
    ff::UiDrawList ui;
};

class RenderOverlayFrame : public ::testing::TestWithParam<std::tuple<ff::GlApi, bool>> {
protected:
    RenderOverlayFrame() { fftest::quietLog(); }
};

// A red wall just before the main camera is nearer than anything the overlay draws: the
// overlay's depth must start afresh, on the scene target's frames and on the back buffer's.
TEST_P(RenderOverlayFrame, DrawsItsSubjectInsideItsViewportOverTheUi) {
    const auto [api, antiAliasing] = GetParam();
    ff::RenderSettings settings;
    settings.antiAliasing = antiAliasing;
    fftest::Offscreen gl(kSize, api, settings);
    ff::World world;
    ff::Camera& main = addCamera(world, {0, 0, -5}, {0, 0, 0});
    main.clear = ff::CameraClear::Color;
    // The wall's near face is 0.95 m from the main camera, the ball's centre 2 m from the overlay
    // camera. Depths left over from the wall would therefore hide the ball.
    ff::MeshRenderer& wall =
        addMesh(world, ff::PrimitiveShape::Box, {0, 0, -4}, {40, 40, 0.1f}, {0, 0, 0, 1});
    wall.emission = {1, 0, 0};
    const DrawnPreview preview(world);
    gl.renderer.renderFrame(world, preview.ui);
    const ff::Image shot = gl.renderer.screenshot();
    EXPECT_TRUE(greenish(at(shot, kPreviewCentre.x, kPreviewCentre.y)));
    // Two corners of the quarter still show the panel: the overlay adds its ball without clearing
    // the colours beneath.
    EXPECT_EQ(at(shot, kSize.x / 2 + 4, 4), glm::ivec4(0, 0, 255, 255)) << "the UI around it";
    EXPECT_EQ(at(shot, kSize.x - 4, kSize.y / 2 - 4), glm::ivec4(0, 0, 255, 255));
    EXPECT_TRUE(reddish(at(shot, kSize.x / 4, kSize.y * 3 / 4))) << "the wall";
    EXPECT_EQ(greenOutsideThePreview(shot), 0);
    EXPECT_EQ(gl.renderer.stats().meshes, 2);
}

INSTANTIATE_TEST_SUITE_P(
    RenderApis, RenderOverlayFrame,
    ::testing::Values(std::tuple{ff::GlApi::Desktop, true}, std::tuple{ff::GlApi::Desktop, false},
                      std::tuple{ff::GlApi::Es, true}),
    [](const auto& info) {
        // The std::string makes + join text where two literals would not, giving names such as
        // EsSmoothed.
        return std::string(std::get<0>(info.param) == ff::GlApi::Es ? "Es" : "Desktop") +
               (std::get<1>(info.param) ? "Smoothed" : "Aliased");
    });

// Follows the ball through three states: taken by the live overlay, back in the main view when the
// overlay is disabled, and gone from both when the subject is inactive, although the overlay is
// enabled again.
TEST_F(RenderFrame, OverlayTakesItsSubjectFromTheMainViewOnlyWhileLive) {
    ff::Camera& main = addCamera(world, {0, 0, -5}, {0, 0, 0});
    main.clear = ff::CameraClear::Color;
    main.clearColor = {0, 0, 0, 1};
    DrawnPreview preview(world);  // the ball at the middle of the main view
    const glm::ivec4 black(0, 0, 0, 255), blue(0, 0, 255, 255);

    ff::Image shot = draw(preview.ui);
    EXPECT_EQ(centre(shot), black) << "the main camera drew the subject";
    EXPECT_TRUE(greenish(at(shot, kPreviewCentre.x, kPreviewCentre.y)));
    EXPECT_EQ(gl.renderer.stats().meshes, 1);

    preview.camera->setEnabled(false);  // the ball is the main view's again, the panel bare
    shot = draw(preview.ui);
    EXPECT_TRUE(greenish(centre(shot)));
    EXPECT_EQ(at(shot, kPreviewCentre.x, kPreviewCentre.y), blue);

    preview.camera->setEnabled(true);
    preview.subject->setActive(false);
    shot = draw(preview.ui);
    EXPECT_EQ(centre(shot), black);
    EXPECT_EQ(at(shot, kPreviewCentre.x, kPreviewCentre.y), blue);
    EXPECT_EQ(gl.renderer.stats().meshes, 0);
}

// There is no sun, and the ball's glow is taken away, so green above 150 must come from a light
// the renderer supplies by itself.
TEST_F(RenderFrame, OverlayDrawsWithoutAMainCameraLitByAKeyLight) {
    DrawnPreview preview(world);
    preview.ball->emission = glm::vec3(0.0f);
    preview.ball->color = {0, 1, 0, 1};
    const ff::Image shot = draw(preview.ui);
    const glm::ivec4 lit = at(shot, kPreviewCentre.x, kPreviewCentre.y);
    EXPECT_TRUE(greenish(lit)) << lit.r << " " << lit.g << " " << lit.b;
    EXPECT_EQ(at(shot, kSize.x / 4, kSize.y * 3 / 4), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(greenOutsideThePreview(shot), 0);
}

// Draws the same pane twice, blended and then opaque. The red box begins about 1 m behind it on
// the camera's axis, so the middle pixel shows how much of the box comes through.
TEST_F(RenderFrame, GlassShowsWhatIsBehindIt) {
    addCamera(world, {0, 0, -5}, {0, 0, 0});
    addSun(world, {30, 20, 0});
    addMesh(world, ff::PrimitiveShape::Box, {0, 0, 2}, glm::vec3(2), {1, 0, 0, 1});
    ff::MeshRenderer& glass =
        addMesh(world, ff::PrimitiveShape::Box, {0, 0, 0}, {3, 3, 0.1f}, {0, 0, 1, 0.5f});
    glass.transparent = true;
    const glm::ivec4 through = centre(draw());
    EXPECT_GT(through.r, 60) << "the red box is hidden";
    EXPECT_GT(through.b, 60) << "the glass is invisible";
    // With the flag off, the colour's alpha of 0.5 has no effect and the pane covers the box.
    glass.transparent = false;
    const glm::ivec4 solid = centre(draw());
    EXPECT_LT(solid.r, 30) << "an opaque pane lets the box through";
    // The covered box still counts: the number is of meshes drawn, not of those that end up
    // visible.
    EXPECT_EQ(gl.renderer.stats().meshes, 2);
}

TEST_F(RenderFrame, TexturedMeshesShowTheirSprite) {
    addCamera(world, {0, 0, -5}, {0, 0, 0});
    addSun(world, {0, 0, 0});  // shining straight at the box's front
    ff::MeshRenderer& box =
        addMesh(world, ff::PrimitiveShape::Box, {0, 0, 0}, glm::vec3(2), {1, 1, 1, 1});
    ff::Image blue(8, 8);
    // Sets blue and alpha in the 64 pixels; the test counts on red and green starting at 0.
    for (std::size_t i = 0; i < blue.rgba.size(); i += 4) {
        blue.rgba[i + 2] = 255;
        blue.rgba[i + 3] = 255;
    }
    fftest::spritesOf(world).add("render-test-blue", std::move(blue));
    box.texture = "render-test-blue";
    const glm::ivec4 c = centre(draw());
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.r, 60);
    EXPECT_LT(c.g, 60);
}

// The first draw proves that the sphere covers the middle pixel, so the sky found there in the
// second is due to disabling it.
TEST_F(RenderFrame, DisabledMeshesAreNotDrawn) {
    addCamera(world, {0, 0, -5}, {0, 0, 0});
    ff::MeshRenderer& box =
        addMesh(world, ff::PrimitiveShape::Sphere, {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
    EXPECT_TRUE(reddish(centre(draw())));
    box.setEnabled(false);
    const glm::ivec4 sky = expectedSky(kSize.y / 2);
    const glm::ivec4 c = centre(draw());
    EXPECT_NEAR(c.r, sky.r, 3);
    EXPECT_NEAR(c.b, sky.b, 3);
    EXPECT_EQ(gl.renderer.stats().meshes, 0);
}

// The box's near face is 4 m from the camera. Fog from 10 to 20 m leaves it red; fog from 0.5 to 1
// m ends before it, and the pixel must be exactly the fog colour.
TEST_F(RenderFrame, FogHidesMeshesBeyondItsEnd) {
    ff::Camera& camera = addCamera(world, {0, 0, -5}, {0, 0, 0});
    addMesh(world, ff::PrimitiveShape::Box, {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
    camera.fog = true;
    camera.fogColor = {0, 1, 0, 1};
    camera.fogStart = 10.0f;
    camera.fogEnd = 20.0f;
    EXPECT_TRUE(reddish(centre(draw())));  // nearer than the fog starts
    camera.fogStart = 0.5f;
    camera.fogEnd = 1.0f;
    EXPECT_EQ(centre(draw()), glm::ivec4(0, 255, 0, 255));
}

// Fog is worked out at the vertices: a plane far wider than the fog's range must still fade
// from clear near the eye to all fog far off, not take one value across each huge triangle.
TEST_F(RenderFrame, FogFollowsDepthAcrossOneWidePlane) {
    // The plane runs from z = -100, right under the eye, to z = 100, while the fog goes from none
    // to full within 30 m. Values worked out just at the plane's corners would miss that.
    ff::Camera& camera = addCamera(world, {0, 2, -100}, {0, 2, 0});  // the horizon mid-screen
    addMesh(world, ff::PrimitiveShape::Plane, {0, 0, 0}, {200, 1, 200}, {1, 0, 0, 1});
    camera.fog = true;
    camera.fogColor = {0, 1, 0, 1};
    camera.fogStart = 10.0f;
    camera.fogEnd = 40.0f;
    const ff::Image shot = draw();
    EXPECT_TRUE(reddish(at(shot, kSize.x / 2, kSize.y - 3)));  // the ground at the eye's feet
    const glm::ivec4 far = at(shot, kSize.x / 2, kSize.y / 2 + 12);  // about 70 m off
    EXPECT_GT(far.g, 200);
    EXPECT_LT(far.r, 40);
}

// Probes near the top and near the bottom, where a sky gradient would give two different colours.
TEST_F(RenderFrame, ClearColourReplacesTheSky) {
    ff::Camera& camera = addCamera(world, {0, 0, -5}, {0, 0, 0});
    camera.clear = ff::CameraClear::Color;
    camera.clearColor = {0.0f, 1.0f, 0.0f, 1.0f};
    const ff::Image shot = draw();
    EXPECT_EQ(at(shot, 5, 5), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(at(shot, 5, kSize.y - 5), glm::ivec4(0, 255, 0, 255));
}

// Compares the ground under a floating box with its mirror image in x. Both points have the same
// distance and angle to the camera, so a difference in brightness comes from the shadow.
TEST_F(RenderFrame, SunCastsShadowsOntoTheGround) {
    addCamera(world, {0, 8, -4}, {0, 0, 0});
    addSun(world, {90, 0, 0});  // straight down
    addMesh(world, ff::PrimitiveShape::Plane, {0, 0, 0}, {20, 1, 20}, {0.8f, 0.8f, 0.8f, 1});
    // The box spans heights 1.1 to 1.9. Towards the ground below it, the line of sight crosses
    // those heights at z 0.2 to 0.7, in front of the box's near side at 1.1, so the box does not
    // hide its own shadow.
    addMesh(world, ff::PrimitiveShape::Box, {1.5f, 1.5f, 1.5f}, glm::vec3(0.8f),
            {0.8f, 0.8f, 0.8f, 1});
    const ff::Image shot = draw();
    const ff::Camera* camera = ff::Camera::main(world);
    // Reads the pixel of a world point. worldToScreen counts y from the bottom, so y = 0.5 becomes
    // row 479 and y = 479.5 row 0.
    auto ground = [&](glm::vec3 p) {
        const glm::vec2 s = camera->worldToScreen(p, glm::vec2(kSize)).position;
        return at(shot, static_cast<int>(s.x), kSize.y - 1 - static_cast<int>(s.y));
    };
    const glm::ivec4 shaded = ground({1.5f, 0, 1.5f});
    const glm::ivec4 lit = ground({-1.5f, 0, 1.5f});
    EXPECT_LT(shaded.g, lit.g * 3 / 4) << shaded.g << " vs " << lit.g;
    EXPECT_GT(gl.renderer.stats().shadowCasters, 0);
}

// Particles go straight into the renderer's own batch, which a frame draws and then empties. To
// stay on screen they must be added again before the next frame.
TEST_F(RenderFrame, ParticlesDrawForOneFrame) {
    addCamera(world, {0, 0, -5}, {0, 0, 0});
    gl.renderer.particles().push_back({{0, 0, 0}, 1.5f, {1, 0, 0, 1}});
    EXPECT_TRUE(reddish(centre(draw())));
    EXPECT_EQ(gl.renderer.stats().particles, 1);
    EXPECT_TRUE(gl.renderer.particles().empty());
    EXPECT_FALSE(reddish(centre(draw())));
}

TEST_F(RenderFrame, UiClipsFillsAndDrawsWithoutACamera) {
    ff::UiDrawList ui;
    ff::UiDrawItem clipped = quadItem({135, 240}, {270, 480}, {0, 1, 0, 1});
    // Cuts the full-screen quad down to a patch near the bottom-left corner: x = 30 is inside, x =
    // 80 outside.
    clipped.clip = glm::vec4(10, 10, 50, 50);
    ui.items.push_back(clipped);
    ff::UiDrawItem fill = quadItem({135, 400}, {200, 40}, {1, 1, 1, 1});
    fill.quad.fill = ff::FillMethod::Horizontal;
    // The quad covers x 35 to 235. Half of it, filled from the left, ends at 135, so x = 60 is
    // white and x = 210 stays black.
    fill.quad.fillAmount = 0.5f;
    ui.items.push_back(fill);
    // Comes last and is as large as the screen: if its empty clip were taken for no clip, red
    // would cover the other results.
    ff::UiDrawItem hidden = quadItem({135, 240}, {270, 480}, {1, 0, 0, 1});
    hidden.clip = glm::vec4(0, 0, 0, 100);  // holds no pixel
    ui.items.push_back(hidden);
    const ff::Image shot = draw(ui);
    EXPECT_EQ(at(shot, 30, kSize.y - 30), glm::ivec4(0, 255, 0, 255));  // inside the clip
    EXPECT_EQ(at(shot, 80, kSize.y - 30), glm::ivec4(0, 0, 0, 255));    // outside: no camera, black
    EXPECT_EQ(at(shot, 60, kSize.y - 400), glm::ivec4(255, 255, 255, 255));  // the filled half
    EXPECT_EQ(at(shot, 210, kSize.y - 400), glm::ivec4(0, 0, 0, 255));
}

// Stores a second image under a name that has already been drawn; the next frame must show the new
// pixels, not those uploaded for the first.
TEST_F(RenderFrame, SpritesRefreshWhenReplaced) {
    auto swatch = [](std::uint8_t r, std::uint8_t g) {
        ff::Image image(4, 4);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = r;
            image.rgba[i + 1] = g;
            image.rgba[i + 3] = 255;
        }
        return image;
    };
    ff::UiDrawList ui;
    ui.items.push_back(quadItem({135, 240}, {100, 100}, {1, 1, 1, 1}));
    ui.items[0].quad.sprite =
        &fftest::spritesOf(world).add("render-test-swatch", swatch(255, 0));
    EXPECT_EQ(centre(draw(ui)), glm::ivec4(255, 0, 0, 255));
    ui.items[0].quad.sprite =
        &fftest::spritesOf(world).add("render-test-swatch", swatch(0, 255));
    EXPECT_EQ(centre(draw(ui)), glm::ivec4(0, 255, 0, 255));
}

// Solid-colour sprites of one size, each a different colour, named by prefix and index.
std::vector<const ff::Sprite*> swatches(ff::SpriteLibrary& sprites, const std::string& prefix, int count,
                                        glm::ivec2 size) {
    // Earlier pointers are held while more sprites are added, so this counts on the library
    // keeping its sprites in place.
    std::vector<const ff::Sprite*> out;
    for (int i = 0; i < count; ++i) {
        ff::Image image(size.x, size.y);
        for (std::size_t p = 0; p < image.rgba.size(); p += 4) {
            // The casts wrap past 255: index 0 gives (0, 255, 0), index 299 gives (43, 212, 0).
            image.rgba[p] = static_cast<std::uint8_t>(i);
            image.rgba[p + 1] = static_cast<std::uint8_t>(255 - i);
            image.rgba[p + 3] = 255;
        }
        out.push_back(
            &sprites.add(prefix + std::to_string(i), std::move(image)));
    }
    return out;
}

// Mixes plain quads, quads with three different icons and text, 70 items in all, and expects one
// draw call for them. A clip that differs from its neighbours' splits the batch.
TEST_F(RenderFrame, UiItemsShareDrawCallsUntilTheClipChanges) {
    const auto icons = swatches(fftest::spritesOf(world), "render-test-icon-", 3, {16, 16});
    ff::UiDrawList ui;
    for (int i = 0; i < 60; ++i) {
        ff::UiDrawItem item = quadItem(
            {10.0f + static_cast<float>(i % 10) * 25, 20.0f + static_cast<float>(i / 10) * 25},
            {20, 20}, {1, 1, 1, 1});
        if (i % 2 == 0) item.quad.sprite = icons[static_cast<std::size_t>(i / 2) % icons.size()];
        ui.items.push_back(item);
        if (i % 6 == 0) {
            ff::UiDrawItem label;
            label.kind = ff::UiDrawItem::Kind::Text;
            label.text.text = "label " + std::to_string(i);
            label.text.center = item.quad.center;
            ui.items.push_back(label);
        }
    }
    draw(ui);
    EXPECT_EQ(gl.renderer.stats().drawCalls, 1);
    // Index 5 is the quad of i = 4, because the label of i = 0 took index 1. Clipping it leaves
    // three runs: the 5 items before it, the quad itself and the 64 after it.
    ui.items[5].clip = glm::vec4(0, 0, 100, 100);
    draw(ui);
    EXPECT_EQ(gl.renderer.stats().drawCalls, 3);
}

TEST_F(RenderFrame, UiAtlasStartsOverWhenFullAndDrawsEverything) {
    // 300 images of 300 x 100 pixels need three atlases' worth of room in one frame.
    const auto big = swatches(fftest::spritesOf(world), "render-test-big-", 300, {300, 100});
    ff::UiDrawList ui;
    // The quads lie on top of one another, so the middle pixel shows the last sprite.
    for (const ff::Sprite* sprite : big) {
        ui.items.push_back(quadItem({135, 240}, {100, 100}, {1, 1, 1, 1}));
        ui.items.back().quad.sprite = sprite;
    }
    // The first of them again, beside the rest: by now the atlas has started over.
    ui.items.push_back(quadItem({40, 40}, {40, 40}, {1, 1, 1, 1}));
    ui.items.back().quad.sprite = big.front();
    // The second frame begins with the atlas as the first one left it and must look the same.
    for (int frame = 0; frame < 2; ++frame) {
        const ff::Image shot = draw(ui);
        EXPECT_EQ(centre(shot),
                  glm::ivec4(299 % 256, (255 - 299) & 255, 0, 255));  // the last one drawn
        EXPECT_EQ(at(shot, 40, kSize.y - 40), glm::ivec4(0, 255, 0, 255));
        // Quads that use the atlas's old contents have to be drawn before their room is filled
        // again, so one call cannot be enough.
        EXPECT_GT(gl.renderer.stats().drawCalls, 1);
    }
}

// Resizes the renderer while the surface itself stays as it is. Width and height are raised to at
// least 1, so {0, -3} gives (1, 1).
TEST_F(RenderFrame, ResizeChangesTheFrameSize) {
    gl.renderer.resize({100, 60});
    const ff::Image shot = draw();
    EXPECT_EQ(shot.width, 100);
    EXPECT_EQ(shot.height, 60);
    gl.renderer.resize({0, -3});
    EXPECT_EQ(gl.renderer.size(), glm::ivec2(1, 1));
}

// Uses the fixture for its live GL context. The vertex shader is the UI's own, so the error comes
// from the fragment shader; finding nope in the message shows that the compiler's log is passed
// on.
TEST_F(RenderFrame, ShaderErrorsNameTheProgramAndTheLine) {
    try {
        ff::buildProgram(ff::GlApi::Desktop, "broken", ff::shaders::kUiVertex,
                         "out vec4 c; void main() { c = nope; }");
        FAIL() << "a broken shader compiled";
    } catch (const ff::RenderError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("broken fragment shader"), std::string::npos) << what;
        EXPECT_NE(what.find("nope"), std::string::npos) << what;
    }
}

// Needs no GL context, as it just compares text. GLSL wants #version ahead of other code, so the
// defines go between it and the body.
TEST(RenderShaderSource, PrefixesTheDialect) {
    EXPECT_EQ(ff::shaderSource(ff::GlApi::Desktop, "void main() {}"),
              "#version 330 core\nvoid main() {}");
    EXPECT_EQ(ff::shaderSource(ff::GlApi::Desktop, "void main() {}", "#define A\n"),
              "#version 330 core\n#define A\nvoid main() {}");
    const std::string es = ff::shaderSource(ff::GlApi::Es, "void main() {}");
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u) << es;
    // GLSL ES has no default precision for shadow samplers, so the prefix must state one.
    EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos);
}

// Two steps of the world call the frame source twice. The inner block ends the service's life,
// after which a step must not call it.
TEST_F(RenderFrame, ServiceRendersAfterTheLateStepsWithTheUi) {
    addCamera(world, {0, 0, -5}, {0, 0, 0});
    addMesh(world, ff::PrimitiveShape::Box, {0, 0, 0}, glm::vec3(1), {1, 0, 0, 1});
    int filled = 0;
    {
        ff::RenderService service(world, gl.platform, gl.renderer);
        service.setFrameSource([&](ff::ParticleBatch&, ff::UiDrawList& list) {
            // Holds on the second call too, so the quad added for one frame is not carried into
            // the next.
            EXPECT_TRUE(list.items.empty());
            ++filled;
            list.items.push_back(quadItem({20, 20}, {10, 10}, {1, 1, 1, 1}));
        });
        world.step();
        world.step();
        EXPECT_EQ(filled, 2);
        EXPECT_EQ(gl.renderer.stats().meshes, 1);
        // One quad is two triangles; 4 would mean that the first frame's quad was still in the
        // list.
        EXPECT_EQ(gl.renderer.stats().uiTriangles, 2);
    }
    world.step();  // the service is gone: no more frames
    EXPECT_EQ(filled, 2);
}

// The step draws a red box. redraw must render the world as it stands now, without another step,
// and not read back the earlier frame.
TEST_F(RenderFrame, ServiceRedrawsTheCurrentStateForScreenshots) {
    addCamera(world, {0, 0, -5}, {0, 0, 0});
    ff::MeshRenderer& box =
        addMesh(world, ff::PrimitiveShape::Box, {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
    ff::RenderService service(world, gl.platform, gl.renderer);
    world.step();
    gl.platform.present();
    box.color = {0, 0, 1, 1};  // changed after the frame was shown
    const ff::Image shot = service.redraw();
    EXPECT_EQ(shot.width, kSize.x);
    const glm::ivec4 c = centre(shot);
    EXPECT_GT(c.b, 2 * c.r) << "the redraw shows the state before the change";
}

}  // namespace
