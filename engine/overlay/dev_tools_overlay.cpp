// The inspector's ImGui window. ImGui keeps one context per process, as SDL keeps one video
// subsystem: the overlay lives as long as the run's one Platform.
#include "engine/overlay/dev_tools_overlay.h"

#include "engine/devtools/dev_tools_model.h"
#include "engine/platform/platform.h"
#include "engine/render/render_service.h"
#include "engine/scene/world.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include "engine/render/gl_headers.h"
#include <imgui.h>
#include <imgui_stdlib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>

namespace ff {
namespace {

// Draws the inspector window over the frame and turns what is entered there into changes of the
// world. The constructor installs two callbacks: takes feeds platform events to ImGui and decides
// whether the game sees them, and draw gathers a model of the world and walks it tab by tab. That
// model is gathered anew for each drawn frame, so widgets that write first resolve an id back to
// the live object or component. The free functions hold no state; the overlay itself keeps only
// the last edit's error text and the last mouse position between frames, while the inspector holds
// the selection and whether the window is open.
const ImVec4 kInspectorInactiveText{0.55f, 0.55f, 0.6f, 1.0f};
const ImVec4 kInspectorWarningText{1.0f, 0.8f, 0.3f, 1.0f};
const ImVec4 kInspectorErrorText{1.0f, 0.45f, 0.4f, 1.0f};

// Tree and widget ids: an object's or component's slot, which stays its own while it lives.
const void* inspectorIdOf(SlotId id) {
    // The serial merely takes the form of a pointer because ImGui accepts one as an id; it is
    // hashed and never dereferenced.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id.serial));
}

// Touch counts as mouse here, so takes judges finger events by ImGui's wish for the mouse.
bool inspectorIsMouseEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

// Event types outside this set, such as window events, are left to the game and are not passed to
// ImGui by takes.
bool inspectorIsInputEvent(const SDL_Event& event) {
    return inspectorIsMouseEvent(event) || event.type == SDL_KEYDOWN || event.type == SDL_KEYUP ||
           event.type == SDL_TEXTINPUT;
}

// reveal: the selected object's ancestors, opened on the way down to it, which is then scrolled
// to; none when nothing is to be revealed.
void drawInspectorNode(const InspectorNode& node, Inspector& inspector,
                       const std::vector<SlotId>* reveal) {
    // With OpenOnArrow a click on the label only selects; the arrow opens and closes.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf still reports itself open, but with NoTreePushOnOpen it pushes nothing, which is why
    // the early return below may skip TreePop for it.
    if (node.children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (inspector.selected() == node.id) flags |= ImGuiTreeNodeFlags_Selected;
    if (!node.activeInHierarchy) ImGui::PushStyleColor(ImGuiCol_Text, kInspectorInactiveText);
    if (reveal && std::find(reveal->begin(), reveal->end(), node.id) != reveal->end())
        ImGui::SetNextItemOpen(true);
    // The colour follows activeInHierarchy and the suffix activeSelf: an active child of an
    // inactive parent is dimmed but carries no suffix. The name goes through "%s" so that a
    // percent sign in it is printed as it stands.
    const bool open = ImGui::TreeNodeEx(inspectorIdOf(node.id), flags, "%s%s", node.name.c_str(),
                                        node.activeSelf ? "" : "  (inactive)");
    if (!node.activeInHierarchy) ImGui::PopStyleColor();
    // The click that works the arrow must not change the selection as well.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) inspector.select(node.id);
    // The ancestor list leaves out the selected object itself, so that node is scrolled to without
    // being forced open.
    if (reveal && inspector.selected() == node.id) ImGui::SetScrollHereY();
    if (!open || node.children.empty()) return;
    for (const InspectorNode& child : node.children) drawInspectorNode(child, inspector, reveal);
    ImGui::TreePop();
}

// A field's value, as a widget that writes it back for the simple kinds. Returns the value to
// write when one was entered.
std::optional<nlohmann::json> drawInspectorField(const ShownField& field) {
    // A negative width measures from the right edge, so the widget fills the cell.
    ImGui::SetNextItemWidth(-FLT_MIN);
    // "##" hides the label but keeps it in the widget's id. Equal field names in two components
    // stay apart through the PushID in drawSelected.
    const std::string id = "##" + field.name;
    // Number and text boxes report a value on Enter only, so a half-typed entry is not written to
    // the component.
    const ImGuiInputTextFlags enter = ImGuiInputTextFlags_EnterReturnsTrue;
    switch (field.value.kind) {
        case FieldKind::Bool: {
            bool value = field.value.text == "true";
            if (ImGui::Checkbox(id.c_str(), &value)) return nlohmann::json(value);
            return std::nullopt;
        }
        case FieldKind::Int: {
            // Text without a leading number reads as 0. The two zero steps leave out the plus and
            // minus buttons.
            int value = std::atoi(field.value.text.c_str());
            if (ImGui::InputInt(id.c_str(), &value, 0, 0, enter)) return nlohmann::json(value);
            return std::nullopt;
        }
        case FieldKind::Float: {
            double value = std::strtod(field.value.text.c_str(), nullptr);
            if (ImGui::InputDouble(id.c_str(), &value, 0.0, 0.0, "%g", enter))
                return nlohmann::json(value);
            return std::nullopt;
        }
        case FieldKind::Text: {
            std::string value = field.value.text;
            if (ImGui::InputText(id.c_str(), &value, enter)) return nlohmann::json(value);
            return std::nullopt;
        }
        case FieldKind::Other:
            ImGui::TextWrapped("%s", field.value.text.c_str());
            return std::nullopt;
    }
    // Every listed kind returns above; this covers a value outside the enumeration.
    return std::nullopt;
}

// Opens a two-column table. The caller must call EndTable when this returns true and must not when
// it returns false, which ImGui does for a table that is clipped away.
bool beginInspectorTable(const char* id) {
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                  ImGuiTableFlags_Resizable | ImGuiTableFlags_SizingStretchProp;
    if (!ImGui::BeginTable(id, 2, flags)) return false;
    // The widths are weights, 45 to 55 of the available width. No header row is submitted, so the
    // column names do not show.
    ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch, 0.45f);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.55f);
    return true;
}

void drawInspectorRows(const char* id, const std::vector<InspectorRow>& rows) {
    if (rows.empty()) {
        ImGui::TextDisabled("(none)");
        return;
    }
    if (!beginInspectorTable(id)) return;
    for (const InspectorRow& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.name.c_str());
        ImGui::TableNextColumn();
        ImGui::TextWrapped("%s", row.value.c_str());
    }
    ImGui::EndTable();
}

void drawInspectorLog(const std::vector<log::Line>& lines) {
    for (const log::Line& line : lines) {
        // Info keeps the default colour, Error gets red, and whatever other level there is gets
        // the warning colour. The same flag guards push and pop, which must balance.
        const bool plain = line.level == log::Level::Info;
        if (!plain)
            ImGui::PushStyleColor(ImGuiCol_Text,
                                  line.level == log::Level::Error ? kInspectorErrorText : kInspectorWarningText);
        ImGui::TextWrapped("%" PRIu64 "  %s", line.index, line.text.c_str());
        if (!plain) ImGui::PopStyleColor();
    }
}

}  // namespace

void InspectorOverlay::drawObjects(const InspectorModel& model) {
    const bool revealing = inspector_.takeReveal();
    std::vector<SlotId> ancestors;
    // For C selected in A > B > C this collects B, then A. If the selection no longer resolves,
    // the list stays empty.
    if (const GameObject* selected = world_.resolveObject(inspector_.selected()); selected && revealing)
        for (const GameObject* up = selected->parent(); up; up = up->parent()) ancestors.push_back(up->id());
    // Null and empty differ: a selected root has no ancestors, yet the non-null empty list still
    // makes its node scroll into view.
    const std::vector<SlotId>* reveal = revealing ? &ancestors : nullptr;
    const float treeHeight = ImGui::GetContentRegionAvail().y * 0.45f;
    if (ImGui::BeginChild("hierarchy", ImVec2(0, treeHeight), true))
        for (const InspectorNode& root : model.hierarchy) drawInspectorNode(root, inspector_, reveal);
    // EndChild is due whatever BeginChild returned, unlike EndTable, EndTabItem and EndTabBar.
    ImGui::EndChild();
    if (!model.selected) {
        ImGui::TextDisabled("Select an object above to see its components.");
        return;
    }
    if (ImGui::BeginChild("selected")) drawSelected(*model.selected);
    ImGui::EndChild();
}

void InspectorOverlay::drawSelected(const InspectorObject& object) {
    bool active = object.activeSelf;
    // The checkbox works on a copy of the gathered state. The write goes to the live object, found
    // again by id, and is dropped if it no longer resolves.
    if (ImGui::Checkbox("##active", &active))
        if (GameObject* live = world_.resolveObject(object.id)) live->setActive(active);
    ImGui::SameLine();
    ImGui::Text("%s   tag %s", object.name.c_str(), object.tag.c_str());
    if (!editError_.empty()) ImGui::TextColored(kInspectorErrorText, "%s", editError_.c_str());
    // Transform values are plain text, so they cannot be edited here.
    if (beginInspectorTable("transform")) {
        for (const ShownField& field : object.transform) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(field.name.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(field.value.text.c_str());
        }
        ImGui::EndTable();
    }
    for (const InspectorComponent& component : object.components) {
        // Each component repeats the ids "##enabled" and "fields"; the pushed id keeps their
        // widgets apart, even for two components of one type.
        ImGui::PushID(inspectorIdOf(component.id));
        bool enabled = component.enabled;
        if (ImGui::Checkbox("##enabled", &enabled))
            if (Component* live = world_.resolveComponent(component.id)) live->setEnabled(enabled);
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(component.type.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            if (component.fields.empty()) {
                ImGui::TextDisabled("(no fields)");
            } else if (beginInspectorTable("fields")) {
                for (const ShownField& field : component.fields) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(field.name.c_str());
                    ImGui::TableNextColumn();
                    const std::optional<nlohmann::json> entered = drawInspectorField(field);
                    if (!entered) continue;
                    // The result replaces the previous edit's message. The error line was already
                    // drawn above, so a new message appears with the next frame.
                    if (Component* live = world_.resolveComponent(component.id))
                        editError_ = editField(*live, field.name, *entered);
                }
                ImGui::EndTable();
            }
        }
        ImGui::PopID();
    }
}

InspectorOverlay::InspectorOverlay(World& world, Inspector& inspector, Platform& platform,
                                   RenderService& render)
    : world_(world), inspector_(inspector), platform_(platform), render_(render) {
    IMGUI_CHECKVERSION();
    // The context must exist before the IO, style and backend calls below, which all work on it.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // a development aid leaves no files behind
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4.0f;
    // The window's GL context has to be current on this thread, since it is the one handed to the
    // backend.
    ImGui_ImplSDL2_InitForOpenGL(platform_.window(), SDL_GL_GetCurrentContext());
    // The shader version line must suit the context: GLSL ES 3.00 for an ES context, desktop 3.30
    // core otherwise.
    ImGui_ImplOpenGL3_Init(platform_.api() == GlApi::Es ? "#version 300 es" : "#version 330 core");
    // The hooks come last, when both backends are ready to serve them. They capture this, so the
    // overlay must stay at its address until the destructor clears them.
    platform_.setEventHook([this](const SDL_Event& event) { return takes(event); });
    render_.setOverlay([this] { draw(); });
}

InspectorOverlay::~InspectorOverlay() {
    // The hooks go first so that no event or frame can reach ImGui while it is taken down; the
    // backends then shut down before the context they use.
    render_.setOverlay({});
    platform_.setEventHook({});
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Returns true to keep an event from the game.
bool InspectorOverlay::takes(const SDL_Event& event) {
    // The position is noted even while the inspector is closed, so draw knows where the pointer is
    // on the first frame after opening.
    if (event.type == SDL_MOUSEMOTION) {
        mouseX_ = static_cast<float>(event.motion.x);
        mouseY_ = static_cast<float>(event.motion.y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        mouseX_ = static_cast<float>(event.button.x);
        mouseY_ = static_cast<float>(event.button.y);
    }
    if (!inspector_.isOpen() || !inspectorIsInputEvent(event)) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    // The toggle key always reaches the game's input, where the inspector reads it.
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_F1)
        return false;
    // ImGui settles these flags in NewFrame, so an event is judged by what the last drawn frame
    // found under the pointer or focused.
    const ImGuiIO& io = ImGui::GetIO();
    return inspectorIsMouseEvent(event) ? io.WantCaptureMouse : io.WantCaptureKeyboard;
}

void InspectorOverlay::draw() {
    if (!inspector_.isOpen()) return;
    // Gathered once, so all tabs of this frame show the same state.
    const InspectorModel model = gatherInspector(world_, inspector_);

    // Both backends must run before ImGui::NewFrame; the SDL one fills in the display size and
    // time step it needs.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The backend reads the mouse only while the window has the keyboard's focus, which an
    // off-screen surface never gets and a window under the pointer may not have: the mouse's
    // own events still say where it is.
    ImGuiIO& io = ImGui::GetIO();
    // This must precede NewFrame, which works out hovering from the position. Negative coordinates
    // mean no mouse event has come yet.
    if (!ImGui::IsMousePosValid(&io.MousePos) && mouseX_ >= 0.0f) io.MousePos = ImVec2(mouseX_, mouseY_);
    ImGui::NewFrame();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // FirstUseEver sets only the initial placement, so later moves and resizes hold. A 1280 by 720
    // display starts with a window 1264 wide and about 446 high.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(screen.x - 16, screen.y * 0.62f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.94f);
    bool open = true;
    if (ImGui::Begin("Inspector (F1)", &open, ImGuiWindowFlags_NoCollapse)) {
        ImGui::Text("scene %s   frame %" PRIu64, model.scene.empty() ? "(none)" : model.scene.c_str(),
                    world_.time().frameCount);
        const std::string front = inspector_.takeTabRequest();
        const auto tab = [&front](const std::string& title) {
            // SetSelected brings the requested tab to the front in this frame; the other tabs get
            // no flag, so the user's own choice stands.
            return ImGui::BeginTabItem(title.c_str(), nullptr,
                                       title == front ? ImGuiTabItemFlags_SetSelected : 0);
        };
        if (ImGui::BeginTabBar("tabs")) {
            if (tab(kObjectsTab)) {
                drawObjects(model);
                ImGui::EndTabItem();
            }
            for (const InspectorPanel& panel : model.panels) {
                if (tab(panel.title)) {
                    drawInspectorRows(panel.title.c_str(), panel.rows);
                    ImGui::EndTabItem();
                }
            }
            if (tab(kSaveTab)) {
                drawInspectorRows("save", model.saved);
                ImGui::EndTabItem();
            }
            if (tab(kLogTab)) {
                drawInspectorLog(model.log);
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // End is due even when Begin returned false.
    ImGui::End();
    // The close button clears open. The frame already built is still rendered, and draw returns
    // early from the next one.
    if (!open) inspector_.setOpen(false);
    ImGui::Render();
    // Binds the default framebuffer so the overlay lands on the window, whichever target was bound
    // before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace ff
