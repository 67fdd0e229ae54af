// A way for game code to end the run: the App provides one to its world as a service, and the
// run loop stops, with exit status 0 (1 after fail), after the frame in which the stop was
// asked for. It also
// tells the game when the run ends, whatever ended it.
#pragma once

#include "engine/core/event.h"

#include <string>
#include <utility>

namespace ff {

class StopRequest {
public:
    // The first reason given is kept; later requests change nothing.
    void request(std::string reason) {
        if (requested_) return;
        requested_ = true;
        reason_ = std::move(reason);
    }
    // A stop because the run cannot go on (its data is damaged): the run exits with status 1.
    void fail(std::string reason) {
        request(std::move(reason));
        failed_ = true;
    }
    bool requested() const { return requested_; }
    bool failed() const { return failed_; }
    const std::string& reason() const { return reason_; }

    // Raised once as the run ends (a frame or time limit, a request, a quit, the end of the
    // automation input, a signal), while the world is still whole: for last words.
    Event<> ending;

private:
    bool requested_ = false;
    bool failed_ = false;
    std::string reason_;
};

}  // namespace ff
