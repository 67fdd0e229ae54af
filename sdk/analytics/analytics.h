// The analytics SDK stand-in: logs events with one text parameter each into the shared event
// journal, checks its device dependencies on a worker thread, and starts when its default app
// instance is first taken.
//
// Thread-safe: the dependency check's callback runs on a worker and may call anything here.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sdk::analytics {

struct Parameter {
    std::string name;
    std::optional<std::string> value;  // a parameter may be sent without a value
};

// Records the event as {"sdk": "analytics", "name", "value": the parameter's value or null,
// "parameter": {"name", "value"}}, the parameter's "value" left out when it has none.
void logEvent(const std::string& eventName, const Parameter& parameter);

enum class DependencyStatus { Available, Missing };
// "Available", "Missing".
const char* statusName(DependencyStatus status);

// What the device check reports from now on; Available until told otherwise.
void setDependencyReport(DependencyStatus status);
DependencyStatus dependencyReport();

// Checks (and would repair) the dependencies on a worker thread, then calls then(status) on
// that worker. then must not call waitForChecks.
void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
// Returns once every check started so far has called back.
void waitForChecks();

// The SDK's app instance; taking the default one (defaultApp) starts the SDK.
struct App {
    std::string name;
};
const App& defaultApp();
bool isStarted();

// Back to process start: not started, dependencies Available, no checks in flight (tests).
void reset();

}  // namespace sdk::analytics
