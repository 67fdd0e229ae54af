// A hook trace for lifecycle tests: components that record "<label>.<hook>" as hooks run.
#pragma once

#include "engine/scene/world.h"

#include <functional>
#include <string>
#include <vector>

namespace fftest {

// An inline function's static is one object for the whole program, so tracers in any source file
// append to the same list, in the order their hooks run. It keeps its lines until someone clears
// it.
inline std::vector<std::string>& trace() {
    static std::vector<std::string> lines;
    return lines;
}

class Tracer : public ff::Component {
public:
    std::string label = "T";
    std::function<void(Tracer&)> onCreateDo, onStartDo, onFrameDo, onDestroyDo;

protected:
    // The hook is noted before its callback runs, so hooks the callback sets off are traced after
    // this line.
    void onCreate() override { note("create"); if (onCreateDo) onCreateDo(*this); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); if (onStartDo) onStartDo(*this); }
    void fixedStep() override { note("fixed"); }
    void frameStep() override { note("frame"); if (onFrameDo) onFrameDo(*this); }
    void lateStep() override { note("late"); }
    void onDestroy() override { note("destroy"); if (onDestroyDo) onDestroyDo(*this); }

private:
    void note(const char* hook) { trace().push_back(label + "." + hook); }
};

// Steps the world and returns the hooks traced during that frame.
inline std::vector<std::string> stepTraced(ff::World& world, bool withFixed = false) {
    // Lines from before this frame, such as those of setup, are dropped here; read trace() first
    // if they matter.
    trace().clear();
    world.step();
    std::vector<std::string> out;
    // Matches anywhere in the line, so a label containing ".fixed" would be left out too.
    for (const std::string& line : trace())
        if (withFixed || line.find(".fixed") == std::string::npos) out.push_back(line);
    return out;
}

}  // namespace fftest
