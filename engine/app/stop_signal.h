// SIGINT and SIGTERM end a run cleanly: the handler only sets a flag, which every run loop (the
// frame loop, the automation interface while it waits for a command and inside a long step)
// reads between frames, so the frame in progress ends and the save closes as usual.
#pragma once

namespace ff {

void catchStopSignals();
bool stopSignalled();

}  // namespace ff
