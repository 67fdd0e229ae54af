// The loading bar through the frame loop on the virtual clock: it fills on real time towards its
// duration, keeps filling while the game's time stands still, stays full, and reports an object
// that has no image to fill.
#include "game/presentation/loading_bar.h"

#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "tests/support/shell_world.h"

namespace {

using fivefold::LoadingBar;

class LoadingBarTest : public fftest::ShellWorld {
protected:
    LoadingBarTest() { open(fftest::WorldParts().masterCanvas()); }

    // A bar object under the canvas, with or without the image it fills.
    LoadingBar& bar(float duration, bool withImage = true) {
        ff::GameObject& object = world->createObject("Loading Bar Fill", canvas);
        object.addComponent<ff::UiRect>();
        if (withImage) {
            image = object.addComponent<ff::UiImage>();
            image->fillMethod = ff::FillMethod::Horizontal;
            image->fillAmount = 0.0f;
        }
        LoadingBar& loading = object.addComponent<LoadingBar>();
        loading.duration = duration;
        return loading;
    }
    float fill() const { return image->fillAmount; }

    ff::Ref<ff::UiImage> image;
};

TEST_F(LoadingBarTest, FillsQuicklyAtFirstThenEasesIntoFullAndStaysThere) {
    bar(2.0f);
    steps(1);
    const float first = fill();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.05f);
    advance(1.0);  // half the duration: past half full
    EXPECT_NEAR(fill(), 0.75f, 0.02f);
    advance(0.5);
    EXPECT_NEAR(fill(), 0.9375f, 0.02f);
    advance(0.6);
    EXPECT_EQ(fill(), 1.0f);
    advance(3.0);
    EXPECT_EQ(fill(), 1.0f);
}

TEST_F(LoadingBarTest, RealTimeFillsItWhileTheGamesTimeStandsStill) {
    bar(2.0f);
    world->setTimeScale(0.0f);
    advance(1.0);
    EXPECT_NEAR(fill(), 0.75f, 0.02f);
}

TEST_F(LoadingBarTest, AZeroDurationShowsItFullAtOnce) {
    bar(0.0f);
    steps(1);
    EXPECT_EQ(fill(), 1.0f);
}

TEST_F(LoadingBarTest, AnObjectWithoutAnImageIsReportedAndTheBarStops) {
    const std::string report = "LoadingBar on 'Loading Bar Fill': the object has no Image to fill";
    const std::size_t before = logged(report).size();
    LoadingBar& loading = bar(2.0f, false);
    steps(3);
    EXPECT_EQ(logged(report).size(), before + 1) << "reported once, not every frame";
    EXPECT_FALSE(loading.enabled());
}

}  // namespace
