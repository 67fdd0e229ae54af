// The analytics stand-in: event logging into the journal, the background dependency check and
// the start of the SDK.
#include "sdk/analytics/analytics.h"

#include "sdk/event_journal.h"

namespace sdk::analytics {

Analytics::~Analytics() { waitForChecks(); }

void Analytics::logEvent(const std::string& eventName, const Parameter& parameter) {
    nlohmann::json own{{"name", parameter.name}};
    if (parameter.value) own["value"] = *parameter.value;
    journal_.add(EventRecord{"analytics", eventName, parameter.value, nlohmann::json{{"parameter", own}}});
}

const char* statusName(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "Missing";
}

void Analytics::setDependencyReport(DependencyStatus status) {
    std::lock_guard lock(mutex_);
    report_ = status;
}

DependencyStatus Analytics::dependencyReport() const {
    std::lock_guard lock(mutex_);
    return report_;
}

void Analytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the check runs at once, on the caller's.
    const DependencyStatus status = dependencyReport();
    if (then) then(status);
    return;
#endif
    std::lock_guard lock(mutex_);
    // The device's state is read on the worker, as a real check would find it there.
    checks_.emplace_back([this, then = std::move(then)] {
        const DependencyStatus status = dependencyReport();
        if (then) then(status);
    });
}

void Analytics::waitForChecks() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex_);
        running.swap(checks_);
    }
    for (std::thread& t : running) t.join();
}

const App& Analytics::defaultApp() {
    std::lock_guard lock(mutex_);
    started_ = true;
    return app_;
}

bool Analytics::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace sdk::analytics
