// The stop flag behind SIGINT and SIGTERM. Process-wide by nature: signals are.
#include "engine/app/stop_signal.h"

#include <atomic>
#include <csignal>

namespace ff {
namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

}  // namespace

void catchStopSignals() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

bool stopSignalled() { return g_stop; }

}  // namespace ff
