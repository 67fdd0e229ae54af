// The analytics start-up through the real engine: the dependency check runs on a worker, an
// available device starts the SDK, a missing dependency is logged as an error with its status,
// and events are handed on either way.
#include "game/monetize/analytics_manager.h"
#include "game/monetize/tracking_proxy.h"

#include "engine/scene/world.h"
#include "tests/game/monetize/monetize_test_support.h"

#include <thread>

namespace {

class AnalyticsStartUp : public fftest::MonetizeTest {
protected:
    // Creates the component (its creation hook asks for the check) and waits for the callback.
    void createAndSettle() {
        world->createObject("Analytics").addComponent<fivefold::AnalyticsManager>();
        analytics().waitForChecks();
    }
};

TEST_F(AnalyticsStartUp, AnAvailableDeviceStartsTheSdkWithoutAnError) {
    createAndSettle();
    EXPECT_TRUE(analytics().isStarted());
    EXPECT_TRUE(logged("analytics dependencies").empty());
}

TEST_F(AnalyticsStartUp, MissingDependenciesAreLoggedWithTheStatusAndTheSdkStaysStopped) {
    analytics().setDependencyReport(sdk::analytics::DependencyStatus::Missing);
    createAndSettle();
    EXPECT_FALSE(analytics().isStarted());
    const std::string report = "Not all analytics dependencies could be resolved: Missing";
    EXPECT_EQ(logged(report).size(), 1u);
    EXPECT_EQ(fftest::logged(report, ff::log::Level::Error).size(), 1u) << "at error level";

    // The game goes on, and its events still reach both SDKs.
    fivefold::TrackingProxy::Track(*world, "Level Start", "1,0");
    EXPECT_EQ(journal().since(0).records.size(), 2u);
}

TEST_F(AnalyticsStartUp, TheCheckCallsBackOnAWorkerThread) {
    std::thread::id calledOn;
    analytics().checkAndFixDependenciesAsync(
        [&](sdk::analytics::DependencyStatus) { calledOn = std::this_thread::get_id(); });
    analytics().waitForChecks();
    EXPECT_NE(calledOn, std::thread::id());
    EXPECT_NE(calledOn, std::this_thread::get_id());
}

}  // namespace
