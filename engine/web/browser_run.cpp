// The browser's run loop and the page's door to the automation interface.
#include "engine/web/browser_run.h"

#include "engine/app/app.h"
#include "engine/app/control.h"
#include "engine/core/log.h"

#include <emscripten/emscripten.h>

#include <string>

namespace ff {
namespace {

struct BrowserRun {
    std::unique_ptr<App> app;
    std::unique_ptr<ControlInterface> control;
    std::string answer;            // the last answer, kept until the next command
};

// The page owns the run until it closes: the browser never returns from the loop, so nothing
// on main's stack would outlive it.
BrowserRun* g_run = nullptr;

// The page's script copies the save folder to the browser's storage when a file in it changed
// since the last copy (fivefold.persist, web/pre.js).
void persistSave() {
    EM_ASM({
        if (Module.fivefoldPersist) Module.fivefoldPersist();
    });
}

void frame(void*) {
    App& app = *g_run->app;
    if (app.quitRequested() || app.limitReached() || g_run->control->quitRequested()) {
        app.finish();
        persistSave();
        emscripten_cancel_main_loop();
        log::info("ran {} frames ({:.2f} s of game time); the run is over", app.framesRun(),
                  app.world().time().time());
        return;
    }
    // ?control: frames run only when a command runs them.
    if (!app.options().control) app.step();
    persistSave();
}

}  // namespace

int runInBrowser(const RunOptions& options, std::shared_ptr<const GameDefinition> game) {
    auto run = std::make_unique<BrowserRun>();
    try {
        run->app = std::make_unique<App>(options, std::move(game));
    } catch (const StartError& e) {
        log::error("cannot start: {}", e.what());
        const std::string reason = std::string("cannot start: ") + e.what();
        EM_ASM({ if (Module.onAbort) Module.onAbort(UTF8ToString($0)); }, reason.c_str());
        return 1;
    }
    run->control = std::make_unique<ControlInterface>(*run->app);
    g_run = run.release();
    emscripten_set_main_loop_arg(frame, nullptr, 0, true);
    return 0;
}

}  // namespace ff

// One automation command, as a line of JSON, and its one-line JSON answer; the answer stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fivefold_control(const char* line) {
    if (!ff::g_run) return R"({"ok":false,"error":"the game is not running"})";
    ff::g_run->answer = ff::g_run->control->handle(line ? line : "");
    ff::persistSave();
    return ff::g_run->answer.c_str();
}
