// The analytics SDK stand-in: logs events with one text parameter each into its event journal,
// checks its device dependencies on a worker thread, and starts when its default app instance
// is first taken.
//
// Thread-safe: the dependency check's callback runs on a worker and may call anything here.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sdk {
class EventJournal;
}

namespace sdk::analytics {

struct Parameter {
    std::string name;
    std::optional<std::string> value;  // a parameter may be sent without a value
};

enum class DependencyStatus { Available, Missing };
// "Available", "Missing".
const char* statusName(DependencyStatus status);

// The SDK's app instance; taking the default one (defaultApp) starts the SDK.
struct App {
    std::string name;
};

class Analytics {
public:
    explicit Analytics(EventJournal& journal) : journal_(journal) {}
    // Waits for the checks still running: their callbacks may use this SDK.
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Records the event as {"sdk": "analytics", "name", "value": the parameter's value or
    // null, "parameter": {"name", "value"}}, the parameter's "value" left out when it has none.
    void logEvent(const std::string& eventName, const Parameter& parameter);

    // What the device check reports from now on; Available until told otherwise.
    void setDependencyReport(DependencyStatus status);
    DependencyStatus dependencyReport() const;

    // Checks (and would repair) the dependencies on a worker thread, then calls then(status) on
    // that worker (in the browser build, which has no threads, at once on the caller's). then
    // must not call waitForChecks.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    // Returns once every check started so far has called back.
    void waitForChecks();

    const App& defaultApp();
    bool isStarted() const;

private:
    EventJournal& journal_;
    mutable std::mutex mutex_;
    DependencyStatus report_ = DependencyStatus::Available;
    bool started_ = false;
    std::vector<std::thread> checks_;
    const App app_{"default"};
};

}  // namespace sdk::analytics
