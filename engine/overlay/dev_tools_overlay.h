// The developer inspector drawn with Dear ImGui (its SDL2 and OpenGL 3 backends) over each
// finished frame while the world's Inspector is open: one window of tabs for the hierarchy and
// the selected object, the game's panels, the save store and the log. While it is open, the
// mouse and keyboard events its widgets want never reach the game. Only development runs that
// draw frames make one; ImGui is not touched otherwise.
#pragma once

#include <memory>
#include <string>

union SDL_Event;

namespace ff {

class Inspector;
struct InspectorModel;
struct InspectorObject;
class Platform;
class RenderService;
class World;

class InspectorOverlay {
public:
    // Starts ImGui on the platform's window and GL context and hooks into the platform's
    // events and the render service's frames; all of them must outlive it.
    InspectorOverlay(World& world, Inspector& inspector, Platform& platform, RenderService& render);
    ~InspectorOverlay();
    InspectorOverlay(const InspectorOverlay&) = delete;
    InspectorOverlay& operator=(const InspectorOverlay&) = delete;

private:
    bool takes(const SDL_Event& event);
    void draw();
    void drawObjects(const InspectorModel& model);
    void drawSelected(const InspectorObject& object);

    World& world_;
    Inspector& inspector_;
    Platform& platform_;
    RenderService& render_;
    std::string editError_;  // the last refused edit, shown until the next edit
    // Where the mouse's last event put it, in window coordinates (none yet: negative).
    float mouseX_ = -1.0f;
    float mouseY_ = -1.0f;
};

}  // namespace ff
