// The start screen's coin count: the balance at once on its first showing and after a fall,
// a count-up on real time when it has grown, and no counting while it is off screen.
#include "tests/game/ui/ui_game_world.h"

#include "engine/ui/graphics.h"
#include "game/ui/coin_counter.h"

namespace {

class CoinCounterTest : public fftest::UiGameWorld {
protected:
    void SetUp() override {
        UiGameWorld::SetUp();
        world->setTimeScale(0.0f);  // the start screen holds the game's time still
        save->setInt("PlayerMoney", 300);
        label = &control<ff::UiLabel>("Start Coins Text");
        counter = &label->gameObject().addComponent<fivefold::CoinCounter>();
        counter->duration = 1.0f;
        steps(1);
    }
    long long number() const { return std::stoll(label->text); }

    ff::UiLabel* label = nullptr;
    fivefold::CoinCounter* counter = nullptr;
};

TEST_F(CoinCounterTest, TheFirstShowingIsTheBalanceAsItIs) { EXPECT_EQ(label->text, "300"); }

TEST_F(CoinCounterTest, AGrownBalanceCountsUpOnRealTimeAndSettlesOnIt) {
    save->setInt("PlayerMoney", 400);
    advance(0.3);
    EXPECT_GT(number(), 300);
    EXPECT_LT(number(), 400) << "still counting a third of the way in";
    advance(0.8);
    EXPECT_EQ(label->text, "400");
    advance(0.5);
    EXPECT_EQ(label->text, "400");
}

TEST_F(CoinCounterTest, AFallenBalanceShowsAtOnce) {
    save->setInt("PlayerMoney", 120);
    steps(1);
    EXPECT_EQ(label->text, "120");
}

TEST_F(CoinCounterTest, NothingCountsWhileTheCountIsOffScreen) {
    label->gameObject().setActive(false);
    save->setInt("PlayerMoney", 500);
    advance(2.0);
    label->gameObject().setActive(true);
    steps(1);
    EXPECT_LT(number(), 500) << "the count-up waits to be seen";
    advance(1.1);
    EXPECT_EQ(label->text, "500");
}

}  // namespace
