// The coin bar's anchor: the world position recorded at creation, and the return to it.
#include "game/presentation/top_money_behaviour.h"

#include "tests/support/shell_world.h"

namespace {

using fivefold::TopMoneyBehaviour;

// The tests need no scenes or managers, so the world is opened with default parts and the objects
// are made by hand.
class TopMoneyBehaviourTest : public fftest::ShellWorld {
protected:
    void SetUp() override { open({}); }
};

TEST_F(TopMoneyBehaviourTest, SetPosReturnsTheBarToItsWorldPositionAtCreation) {
    ff::GameObject& top = world->createObject("Top");
    top.transform().setPosition({100.0f, 0.0f, 0.0f});
    ff::GameObject& bar = world->createObject("Coin bar", &top);
    bar.transform().setLocalPosition({5.0f, 20.0f, 0.0f});
    TopMoneyBehaviour& anchor = bar.addComponent<TopMoneyBehaviour>();
    // No frame has run, so the position is recorded while the component is being added: the
    // parent's 100 plus the local 5 gives x = 105.
    EXPECT_EQ(anchor.startPos, glm::vec3(105.0f, 20.0f, 0.0f)) << "in world space";
    EXPECT_FALSE(anchor.isFirstRun);

    bar.transform().setPosition({-40.0f, 3.0f, 7.0f});
    // The parent moves too, which tells world space from local: restoring the local position would
    // put the bar at (5, 70, 0).
    top.transform().setPosition({0.0f, 50.0f, 0.0f});
    anchor.SetPos();
    EXPECT_EQ(bar.transform().position(), glm::vec3(105.0f, 20.0f, 0.0f));
}

TEST_F(TopMoneyBehaviourTest, ABarFirstActivatedLaterRecordsWhereItStandsThen) {
    ff::GameObject& bar = world->createObject("Coin bar");
    bar.setActive(false);
    TopMoneyBehaviour& anchor = bar.addComponent<TopMoneyBehaviour>();
    // Set between adding and activating, so a component that recorded on being added would hold
    // the earlier position instead.
    bar.transform().setPosition({1.0f, 2.0f, 3.0f});
    bar.setActive(true);
    EXPECT_EQ(anchor.startPos, glm::vec3(1.0f, 2.0f, 3.0f));

    // Deactivating and activating again does not record a second time.
    bar.transform().setPosition({9.0f, 9.0f, 9.0f});
    bar.setActive(false);
    bar.setActive(true);
    // SetPos must bring back the first recorded place, not (9, 9, 9), where the bar stood at its
    // second activation.
    anchor.SetPos();
    EXPECT_EQ(bar.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
