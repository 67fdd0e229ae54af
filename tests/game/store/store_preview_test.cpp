// The store's preview stage through the frame loop: its overlay camera draws only while the
// store's view is up, and the character turns on real time while it is, frozen game or not.
#include "game/store/store_preview.h"

#include "engine/visual/camera.h"
#include "tests/support/quiet_log.h"
#include "tests/support/shell_world.h"

namespace {

using fivefold::StorePreview;

class StorePreviewTest : public fftest::ShellWorld {
protected:
    StorePreviewTest() {
        open(fftest::WorldParts().masterCanvas());
        view = ff::Ref<ff::GameObject>(&world->createObject("View - Store", canvas));
        view->setActive(false);
        ff::GameObject& character = world->createObject("Store Env Character");
        ff::GameObject& eye = world->createObject("Store Preview Camera");
        camera = eye.addComponent<ff::Camera>();
        camera->overlay = true;
        camera->subject = ff::Ref<ff::GameObject>(&character);
        preview = character.addComponent<StorePreview>();
        preview->storeView = view;
        preview->previewCamera = camera;
        preview->turnSpeed = 30.0f;
    }
    float heading() const { return preview->transform().eulerAngles().y; }

    ff::Ref<ff::GameObject> view;
    ff::Ref<ff::Camera> camera;
    ff::Ref<StorePreview> preview;
};

TEST_F(StorePreviewTest, TheCameraDrawsOnlyWhileTheStoreIsUpAndTheCharacterTurnsMeanwhile) {
    steps(1);
    EXPECT_FALSE(camera->enabled()) << "closed, the preview draws nothing";
    EXPECT_NEAR(heading(), 0.0f, 1e-4f);

    view->setActive(true);
    advance(1.0);
    EXPECT_TRUE(camera->enabled());
    EXPECT_NEAR(heading(), 30.0f, 1.0f);

    view->setActive(false);
    advance(1.0);
    EXPECT_FALSE(camera->enabled());
    EXPECT_NEAR(heading(), 30.0f, 1.0f) << "it stands still while nobody sees it";
}

TEST_F(StorePreviewTest, ItTurnsOnRealTimeWhileTheGameIsFrozen) {
    world->setTimeScale(0.0f);
    view->setActive(true);
    advance(1.0);
    EXPECT_NEAR(heading(), 30.0f, 1.0f);
}

TEST_F(StorePreviewTest, WithoutACameraItStillTurnsAndSaysWhatIsMissing) {
    preview->previewCamera = {};
    view->setActive(true);
    advance(0.5);
    EXPECT_NEAR(heading(), 15.0f, 1.0f);
    EXPECT_EQ(fftest::logged("previewCamera names no object", ff::log::Level::Warning).size(), 1u);
}

}  // namespace
