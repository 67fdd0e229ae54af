// The analytics stand-in: event logging into the journal, the background dependency check and
// the start of the SDK.
#include "sdk/analytics/analytics.h"

#include "sdk/event_journal.h"

#include <mutex>
#include <thread>
#include <vector>

namespace sdk::analytics {
namespace {

struct State {
    std::mutex mutex;
    DependencyStatus report = DependencyStatus::Available;
    bool started = false;
    std::vector<std::thread> checks;

    // Joins the workers at exit, while the log they may write to still exists.
    ~State() { joinChecks(); }
    void joinChecks() {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(mutex);
            running.swap(checks);
        }
        for (std::thread& t : running) t.join();
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void logEvent(const std::string& eventName, const Parameter& parameter) {
    nlohmann::json own{{"name", parameter.name}};
    if (parameter.value) own["value"] = *parameter.value;
    EventJournal::shared().add(
        EventRecord{"analytics", eventName, parameter.value, nlohmann::json{{"parameter", own}}});
}

const char* statusName(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "Missing";
}

void setDependencyReport(DependencyStatus status) {
    std::lock_guard lock(state().mutex);
    state().report = status;
}

DependencyStatus dependencyReport() {
    std::lock_guard lock(state().mutex);
    return state().report;
}

void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The device's state is read on the worker, as a real check would find it there.
    s.checks.emplace_back([then = std::move(then)] {
        const DependencyStatus status = dependencyReport();
        if (then) then(status);
    });
}

void waitForChecks() { state().joinChecks(); }

const App& defaultApp() {
    static const App app{"default"};
    std::lock_guard lock(state().mutex);
    state().started = true;
    return app;
}

bool isStarted() {
    std::lock_guard lock(state().mutex);
    return state().started;
}

void reset() {
    State& s = state();
    s.joinChecks();
    std::lock_guard lock(s.mutex);
    s.report = DependencyStatus::Available;
    s.started = false;
}

}  // namespace sdk::analytics
