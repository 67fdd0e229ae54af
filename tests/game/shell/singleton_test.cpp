// The manager singleton rule: the first manager of a class is the instance, a later one removes
// its whole object at once, a removed instance counts as absent, and surviving managers stay
// registered when their scene is loaded again.
#include "game/shell/config.h"
#include "game/shell/res_manager.h"
#include "game/shell/save_manager.h"

#include "tests/support/shell_world.h"

namespace {

using fivefold::IDC;
using fivefold::ResManager;
using fivefold::SaveManager;

class SingletonTest : public fftest::ShellWorld {};

TEST_F(SingletonTest, ALaterDuplicateRemovesItsWholeObjectAtOnce) {
    open({});
    ff::GameObject& first = world->createObject("First");
    SaveManager& kept = first.addComponent<SaveManager>();
    ff::GameObject& second = world->createObject("Second");
    ff::Ref<ff::GameObject> secondRef(second);
    second.addComponent<ResManager>();  // registered: it is the first ResManager
    second.addComponent<SaveManager>();
    EXPECT_FALSE(secondRef) << "the duplicate's object must be gone before the call returns";
    EXPECT_EQ(&SaveManager::Instance(*world), &kept);
    EXPECT_EQ(world->find("Second"), nullptr);
    // The ResManager went with the object, so its class has no instance any more.
    EXPECT_FALSE(ResManager::Exists(*world));
}

TEST_F(SingletonTest, ARemovedInstanceCountsAsAbsentAndTheNextOneRegisters) {
    open({});
    ff::GameObject& old = world->createObject("Old");
    old.addComponent<SaveManager>();
    world->destroy(old);
    steps(1);
    EXPECT_FALSE(SaveManager::Exists(*world));
    EXPECT_THROW(SaveManager::Instance(*world), fivefold::MissingManagerError);
    try {
        SaveManager::Instance(*world);
    } catch (const fivefold::MissingManagerError& e) {
        EXPECT_NE(std::string(e.what()).find("SaveManager"), std::string::npos) << e.what();
    }
    SaveManager& next = world->createObject("New").addComponent<SaveManager>();
    EXPECT_EQ(&SaveManager::Instance(*world), &next);
}

TEST_F(SingletonTest, LoadingTheSceneAgainKeepsTheSurvivingManagersRegistered) {
    write("catalog.json", R"({"assets": {"Boot": {"type": "scene", "file": "boot.json"}}})");
    // The saver survives because it is marked so; IDC survives by its own hook.
    write("boot.json", R"({"objects": [
        {"name": "Saver", "survive": true, "components": [{"type": "SaveManager"}]},
        {"name": "Holder", "components": [{"type": "IDC"}]},
        {"name": "Resources", "components": [{"type": "ResManager"}]}]})");
    open(fftest::WorldParts().scenes({"Boot"}));
    steps(1);
    SaveManager* saver = &SaveManager::Instance(*world);
    IDC* holder = &IDC::Instance(*world);
    ff::Ref<ResManager> resources(ResManager::Instance(*world));

    (void)assets->reloadActiveScene();
    steps(2);
    EXPECT_EQ(&SaveManager::Instance(*world), saver);
    EXPECT_EQ(&IDC::Instance(*world), holder);
    // Each name once: the new copies of the survivors removed themselves.
    EXPECT_EQ(world->findAll("Saver", true).size(), 1u);
    EXPECT_EQ(world->findAll("Holder", true).size(), 1u);
    // The scene's own manager went with the old scene, and its new copy took over.
    EXPECT_FALSE(resources);
    EXPECT_TRUE(ResManager::Exists(*world));
}

}  // namespace
