// The automation interface's commands.
#include "engine/app/control.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/devtools/dev_tools_model.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/png.h"
#include "engine/scene/fields.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/camera.h"

#include "engine/app/stop_signal.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iostream>
#include <utility>

namespace ff {

using nlohmann::json;

// --- argument access ----------------------------------------------------------------------

std::string CommandArgs::string(const char* field) const {
    // Presence is tested first because operator[] on a const JSON object requires the key to
    // exist.
    if (!json_.contains(field)) throw CommandError(std::string("missing field \"") + field + "\"");
    const json& v = json_[field];
    if (!v.is_string()) throw CommandError(std::string("field \"") + field + "\" must be a string");
    std::string text = v.get<std::string>();
    // A NUL would cut the text short wherever it is used as a C string (a file's path).
    if (text.find('\0') != std::string::npos)
        throw CommandError(std::string("field \"") + field + "\" must not contain a NUL character");
    return text;
}

namespace {

// The JSON library keeps integers above the signed range as unsigned ones; read as signed they
// would wrap (2^64 - 1 as -1).
std::optional<std::int64_t> asInt64(const json& v) {
    // Callers have already made sure that v is an integer. Negative numbers are stored signed and
    // skip this test; 2^63 is the smallest value that gives nullopt, which callers report as out
    // of range.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return v.get<std::int64_t>();
}

}  // namespace

// Both bounds are inclusive. A number written with a fraction, such as 3.0, is stored as floating
// point and refused even though its value is whole.
std::int64_t CommandArgs::integer(const char* field, std::int64_t min, std::int64_t max) const {
    if (!json_.contains(field)) throw CommandError(std::string("missing field \"") + field + "\"");
    const json& v = json_[field];
    if (!v.is_number_integer())
        throw CommandError(std::string("field \"") + field + "\" must be an integer");
    const std::optional<std::int64_t> n = asInt64(v);
    // The empty result is tested before it is dereferenced. The message prints the JSON value
    // itself, so a number too large for int64 still shows as it was sent.
    if (!n || *n < min || *n > max)
        throw CommandError(std::string("field \"") + field + "\" must be between " + std::to_string(min) +
                           " and " + std::to_string(max) + ", got " + v.dump());
    return *n;
}

double CommandArgs::number(const char* field, double min, double max) const {
    if (!json_.contains(field)) throw CommandError(std::string("missing field \"") + field + "\"");
    const json& v = json_[field];
    if (!v.is_number()) throw CommandError(std::string("field \"") + field + "\" must be a number");
    const double n = v.get<double>();
    // NaN compares false with both bounds, so the finite test is what keeps it out.
    if (!std::isfinite(n) || n < min || n > max)
        throw CommandError(std::string("field \"") + field + "\" must be between " + std::to_string(min) +
                           " and " + std::to_string(max));
    return n;
}

bool CommandArgs::boolean(const char* field, bool fallback) const {
    // The fallback stands in for an absent field alone: an explicit null counts as present and is
    // refused as not boolean.
    if (!json_.contains(field)) return fallback;
    const json& v = json_[field];
    if (!v.is_boolean()) throw CommandError(std::string("field \"") + field + "\" must be true or false");
    return v.get<bool>();
}

// Returns the field's value once it equals one of the words, so callers can compare it with those
// words and treat the last case as a plain else.
std::string CommandArgs::choice(const char* field, std::initializer_list<const char*> words) const {
    const std::string value = string(field);
    std::string list;
    for (const char* w : words) {
        if (value == w) return value;
        // The list for the error message grows as words fail to match, so it is complete by the
        // time the loop runs out.
        list += list.empty() ? std::string("\"") + w + "\"" : std::string(", \"") + w + "\"";
    }
    throw CommandError(std::string("field \"") + field + "\" must be one of " + list + ", got \"" + value + "\"");
}

// --- the interface ------------------------------------------------------------------------

namespace {

// The most frames one command runs: enough for any test, and an answer within minutes.
constexpr std::int64_t kMaxStepFrames = 10'000'000;

json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

}  // namespace

// Registers the built-in commands and then the game's own. The handlers capture this object's
// address, so it must stay in place for as long as they can be called.
ControlInterface::ControlInterface(App& app) : app_(app) {
    // A count of 0 is allowed: it runs nothing and reports the current frame and time.
    addCommand("step", [this](const CommandArgs& a) {
        return runFrames(static_cast<std::uint64_t>(a.integer("frames", 0, kMaxStepFrames)));
    });
    addCommand("advance", [this](const CommandArgs& a) {
        // As many frames as a step may run, at this run's frame delta.
        const double seconds = a.number("seconds", 0.0, kMaxStepFrames * app_.options().frameDelta);
        // Rounded to the nearest whole frame: 0.3 s at a delta of 0.125 is 2.4 and runs 2 frames.
        // Unlike step, this command asks for at least one frame, even for 0 seconds.
        const double frames = std::round(seconds / app_.options().frameDelta);
        return runFrames(static_cast<std::uint64_t>(std::max(1.0, frames)));
    });
    // As the window's focus moves: a run with no window is focused until told otherwise.
    addCommand("focus", [this](const CommandArgs& a) {
        Input& input = app_.world().input();
        // Without the field the command just reports the current state.
        if (a.has("focused")) input.setFocused(a.boolean("focused", true));
        return json{{"focused", input.focused()}, {"paused", app_.world().paused()}};
    });
    addCommand("time", [this](const CommandArgs&) {
        const FrameTime& t = app_.world().time();
        // "time" is the run's real clock, the one --seconds is measured against, while
        // "scaledTime" comes from the world's scaled time.
        return json{{"timeScale", app_.world().timeScale()},
                    {"paused", app_.world().paused()},
                    {"frame", t.frameCount},
                    {"time", app_.clockSeconds()},
                    {"scaledTime", ticksToSeconds(t.scaledTime)}};
    });
    addCommand("pointer", [this](const CommandArgs& a) {
        const std::string action = a.choice("action", {"down", "move", "up"});
        // Coordinates are in pixels of the drawable size, and the far edges themselves are
        // accepted.
        const double x = a.number("x", 0.0, app_.screenWidth());
        const double y = a.number("y", 0.0, app_.screenHeight());
        const PointerAction kind = action == "down" ? PointerAction::Down
                                   : action == "up" ? PointerAction::Up
                                                    : PointerAction::Move;
        // The event is queued and no frame runs here, so a script follows it with step or advance.
        // The click command runs its own frames instead.
        app_.world().input().queuePointer(kind, glm::vec2(x, y));
        return json::object();
    });
    addCommand("key", [this](const CommandArgs& a) {
        const std::string name = a.string("key");
        // An empty result means the name is not a key, which is answered as an error before
        // anything is queued.
        const auto key = Input::canonicalKey(name);
        if (!key) throw CommandError("unknown key name \"" + name + "\"");
        const bool down = a.choice("action", {"down", "up"}) == "down";
        app_.world().input().queueKey(*key, down);
        return json::object();
    });
    addCommand("scene", [this](const CommandArgs&) {
        const ActiveScene& s = app_.world().activeScene();
        return json{{"name", s.name}, {"index", s.buildIndex}};
    });
    addCommand("screen", [this](const CommandArgs&) {
        return json{{"width", app_.screenWidth()}, {"height", app_.screenHeight()}};
    });
    addCommand("object", [this](const CommandArgs& a) { return object(a); });
    addCommand("ui", [this](const CommandArgs& a) { return ui(a); });
    addCommand("click", [this](const CommandArgs& a) { return click(a); });
    addCommand("find", [this](const CommandArgs& a) { return find(a); });
    addCommand("save", [this](const CommandArgs& a) { return save(a); });
    addCommand("log", [this](const CommandArgs& a) { return log(a); });
    addCommand("screenshot", [this](const CommandArgs& a) {
        const std::string path = a.string("path");
        // Tested here so that the answer is worded for whoever sends commands; App::screenshot
        // would throw its own logic_error. Taking the picture redraws the current state and does
        // not advance the frame count.
        if (!app_.renders()) throw CommandError("this run renders nothing (start it with --offscreen)");
        writePng(app_.screenshot(), path);
        return json{{"path", path}};
    });
    addCommand("inspector", [this](const CommandArgs& a) { return inspector(a); });
    addCommand("audio", [this](const CommandArgs&) {
        json sources = json::array();
        for (const AudioSource* a : app_.world().findObjectsOfType<AudioSource>(true)) {
            // A source without a clip reports null. Both branches are wrapped in json because the
            // conditional operator needs one common type.
            sources.push_back({{"object", a->gameObject().name()},
                               {"clip", a->clip() ? json(a->clip()->name) : json(nullptr)},
                               {"playing", a->isPlaying()},
                               {"paused", a->isPaused()},
                               {"loop", a->loop()}});
        }
        return json{{"sources", sources}};
    });
    addCommand("quit", [this](const CommandArgs&) {
        // Just sets a flag: runControl writes this command's answer first and ends its loop
        // afterwards.
        quit_ = true;
        return json::object();
    });
    // Run last, and addCommand overwrites, so a game can replace a built-in command by registering
    // the same name.
    for (const auto& [name, install] : app_.game().controlInstallers()) install(*this, app_);
}

void ControlInterface::addCommand(std::string name, Handler handler) {
    commands_[std::move(name)] = std::move(handler);
}

// Turns one command line into one line of JSON. Failures derived from std::exception become an
// answer with "ok" false, so a bad command does not end the run.
std::string ControlInterface::handle(std::string_view line) {
    json answer;
    try {
        // Commands are flat; a line nested deep enough would exhaust the stack once built.
        if (jsonNestsDeeperThan(line, 64))
            throw CommandError("a command nested deeper than 64 levels");
        const json command = json::parse(line);
        if (!command.is_object()) throw CommandError("a command must be a JSON object");
        if (!command.contains("cmd") || !command["cmd"].is_string())
            throw CommandError("missing field \"cmd\" (a string naming the command)");
        const std::string name = command["cmd"].get<std::string>();
        auto it = commands_.find(name);
        // Quoted as JSON, so a control character in the name shows instead of cutting the text.
        if (it == commands_.end())
            throw CommandError("unknown command " +
                               json(name).dump(-1, ' ', false, json::error_handler_t::replace));
        // A handler must return a JSON object, since "ok" is added to its result as a member. An
        // array here would throw and be answered as an error.
        answer = it->second(CommandArgs(command));
        answer["ok"] = true;
    } catch (const json::parse_error& e) {
        answer = json{{"ok", false}, {"error", std::string("not a JSON line: ") + e.what()}};
    } catch (const CommandError& e) {
        answer = json{{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        answer = json{{"ok", false}, {"error", e.what()}};
    }
    // This dump stands outside the try block, so it must not throw on text that is not valid
    // UTF-8; the replace handler substitutes such bytes. Line breaks inside strings are escaped,
    // which keeps the answer on one line.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Stops early when the run's limit is reached or a quit is requested, without an error. With
// --frames 100 and 98 frames run, a step of 10 runs 2 and answers frame 100, so callers should
// read the frame and not assume their count.
json ControlInterface::runFrames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count && !app_.limitReached() && !app_.quitRequested(); ++i)
        app_.step();
    return json{{"frame", app_.framesRun()}, {"time", app_.clockSeconds()}};
}

json ControlInterface::inspector(const CommandArgs& a) {
    Inspector* inspector = app_.world().findService<Inspector>();
    if (!inspector)
        throw CommandError("this run has no inspector (it needs --dev and a run that draws frames, "
                           "e.g. --offscreen --dev)");
    // Every field is read before anything changes.
    std::optional<SlotId> select;
    if (a.has("select")) {
        const std::string name = a.string("select");
        const std::vector<GameObject*> found = app_.world().findAll(name, true);
        if (found.empty()) throw CommandError("no object named \"" + name + "\"");
        // Of several objects with this name, the first one found is selected. Its id is kept, not
        // the pointer, and applied after the remaining fields have been checked.
        select = found.front()->id();
    }
    std::optional<std::string> tab;
    if (a.has("tab")) {
        // The valid tabs are gathered from the world as it is now, so the names accepted can
        // differ between runs.
        const std::vector<std::string> tabs = inspectorTabs(gatherInspector(app_.world(), *inspector));
        tab = a.string("tab");
        if (std::find(tabs.begin(), tabs.end(), *tab) == tabs.end())
            throw CommandError("field \"tab\" must name one of the inspector's tabs (" +
                               fmt::format("{}", fmt::join(tabs, ", ")) + "), got \"" + *tab + "\"");
    }
    // When absent, the current state is kept, so a command can select an object or change tab
    // without opening or closing the inspector.
    const bool open = a.boolean("open", inspector->isOpen());
    inspector->setOpen(open);
    if (select) inspector->select(*select, true);
    if (tab) inspector->showTab(*tab);
    // The selection is resolved afresh from its id, and null is reported when that yields no
    // object.
    const GameObject* selected = app_.world().resolveObject(inspector->selected());
    return json{{"open", inspector->isOpen()},
                {"selected", selected ? json(selected->name()) : json(nullptr)}};
}

json ControlInterface::object(const CommandArgs& a) {
    const std::string name = a.string("name");
    std::vector<GameObject*> all = app_.world().findAll(name, true);
    if (a.has("under")) {
        // Among objects of one name (a hat on every character), the one below a given object.
        const std::string under = a.string("under");
        // Keeps objects that have an ancestor of the given name at any height. The walk starts at
        // the parent, so an object does not count as being below itself: for Hero/Hips/Hat, "Hero"
        // and "Hips" match but "Hat" does not.
        std::erase_if(all, [&](const GameObject* o) {
            for (const GameObject* up = o->parent(); up; up = up->parent())
                if (up->name() == under) return false;
            return true;
        });
        if (all.empty()) throw CommandError("no object named \"" + name + "\" below one named \"" + under + "\"");
    }
    if (all.empty()) throw CommandError("no object named \"" + name + "\"");
    // The first match is described. "count" gives the number of matches left after the "under"
    // filter, so a caller can tell when the name was ambiguous.
    const GameObject& o = *all.front();
    const glm::quat r = o.transform().rotation();
    json components = json::array();
    for (const Component* c : o.components())
        components.push_back({{"type", c->typeName()}, {"enabled", c->enabled()}});
    // The rotation is sent as x, y, z, w, whereas glm's quaternion constructor takes w first.
    json out{{"name", o.name()},
                {"count", all.size()},
                {"active", o.activeInHierarchy()},
                {"tag", o.tag()},
                {"position", vec(o.transform().position())},
                {"rotation", json::array({r.x, r.y, r.z, r.w})},
                {"scale", vec(o.transform().lossyScale())},
                {"components", components}};
    // This section and those for body, particles and screen are present just when the object has
    // the component, or the world a main camera. Readers must allow for their absence.
    if (const Animator* animator = o.getComponent<Animator>()) {
        out["animation"] = {{"state", animator->currentState()},
                            {"progress", animator->progress()},
                            {"speed", animator->speed()},
                            {"enabled", animator->enabled()}};
    }
    if (const Rigidbody* body = o.getComponent<Rigidbody>()) {
        out["body"] = {{"gravity", body->useGravity},
                       {"kinematic", body->isKinematic},
                       {"velocity", vec(body->velocity())}};
    }
    if (const ParticleEmitter* particles = o.getComponent<ParticleEmitter>())
        out["particles"] = {{"playing", particles->isPlaying()}};
    if (const Camera* camera = Camera::main(app_.world())) {
        const ScreenPoint p = camera->worldToScreen(o.transform().position(),
                                                    glm::vec2(app_.screenWidth(), app_.screenHeight()));
        out["screen"] = {{"x", p.position.x}, {"y", p.position.y}, {"inFront", p.inFront}};
    }
    return out;
}

json ControlInterface::ui(const CommandArgs& a) {
    const std::string name = a.string("name");
    GameObject* found = nullptr;
    // Inactive objects are included, and ones without a UiRect are passed over, since a scene
    // object may share the name of a UI object.
    for (GameObject* o : app_.world().findAll(name, true)) {
        if (o->getComponent<UiRect>()) {
            found = o;
            break;
        }
    }
    if (!found) throw CommandError("no UI object named \"" + name + "\"");
    // Layout is brought up to date before the rectangle is read below, so changes made since the
    // last frame are reflected in the answer.
    UiSystem::of(app_.world()).updateLayout();
    json kinds = json::array();
    json out{{"name", name}, {"active", found->activeInHierarchy()}};
    if (const UiPanel* panel = found->getComponent<UiPanel>()) {
        // Kinds add up: an object with a Button and a UiImage reports both "button" and "image".
        kinds.push_back(panel->kind());
        out["shown"] = panel->isShown();
    }
    if (const Selectable* control = found->getComponent<Selectable>()) {
        if (dynamic_cast<const Button*>(control)) kinds.push_back("button");
        if (dynamic_cast<const Toggle*>(control)) kinds.push_back("toggle");
        if (const auto* input = dynamic_cast<const InputField*>(control)) {
            kinds.push_back("input");
            out["text"] = input->text();
        }
        out["interactable"] = control->interactable;
    }
    if (const UiImage* image = found->getComponent<UiImage>()) {
        kinds.push_back("image");
        out["fill"] = image->fillAmount;
    }
    if (const UiLabel* label = found->getComponent<UiLabel>()) {
        kinds.push_back("text");
        // Replaces the text of an input field when the same object also has a label.
        out["text"] = label->text;
    }
    if (found->getComponent<ScrollView>()) kinds.push_back("scroll");
    if (const UiGraphic* graphic = found->getComponent<UiGraphic>()) {
        const glm::vec4 c = graphic->color;
        out["color"] = json::array({c.r, c.g, c.b, c.a});
    }
    // The search above accepted this object because it has a UiRect, so no null test is needed.
    // The answer lists x, y, width and height, with x and y from the box's min corner.
    const UiBox box = found->getComponent<UiRect>()->screenRect();
    out["rect"] = json::array({box.min.x, box.min.y, box.size.x, box.size.y});
    out["kinds"] = kinds;
    return out;
}

// Presses and releases the pointer at the middle of the first active UI object of this name. The
// event goes to a point, not to the object, so an element covering that point can receive it
// instead.
json ControlInterface::click(const CommandArgs& a) {
    const std::string name = a.string("name");
    UiRect* target = nullptr;
    for (GameObject* o : app_.world().findAll(name, false)) {
        if ((target = o->getComponent<UiRect>())) break;
    }
    if (!target) {
        // The search is repeated with inactive objects included, to tell apart three errors: no
        // such object, a UI object that is inactive, and an object that is not UI.
        const std::vector<GameObject*> any = app_.world().findAll(name, true);
        const bool ui = std::any_of(any.begin(), any.end(),
                                    [](GameObject* o) { return o->getComponent<UiRect>() != nullptr; });
        if (any.empty()) throw CommandError("no UI object named \"" + name + "\"");
        if (ui) throw CommandError("UI object \"" + name + "\" is not active");
        throw CommandError("\"" + name + "\" is not a UI object (it has no UIRect); click presses UI only");
    }
    UiSystem::of(app_.world()).updateLayout();
    // Worked out once before any frame runs. The press may move or remove the target, and the
    // release still goes to the same point without touching the object again.
    const glm::vec2 centre = target->screenRect().center();
    Input& input = app_.world().input();
    input.queuePointer(PointerAction::Down, centre);
    // Press and release are given separate frames, so the game sees the pointer held for one frame
    // before it is let go. The first answer is dropped; the second carries the final frame and
    // time.
    runFrames(1);
    input.queuePointer(PointerAction::Up, centre);
    return runFrames(1);
}

json ControlInterface::find(const CommandArgs& a) {
    const bool inactive = a.boolean("inactive", false);
    const bool byTag = a.has("tag"), byComponent = a.has("component");
    // The flags are equal when both fields or neither are given, and both cases are refused.
    if (byTag == byComponent) throw CommandError("give exactly one of \"tag\" and \"component\"");
    json names = json::array();
    World& world = app_.world();
    if (byTag) {
        const std::string tag = a.string("tag");
        // An undefined tag is an error, not an empty list, so a misspelt tag is not mistaken for
        // one that no object has.
        if (!world.isTagDefined(tag)) throw CommandError("tag \"" + tag + "\" is not defined");
        world.forEachObject(inactive, [&](const GameObject& o) {
            if (o.tag() == tag) names.push_back(o.name());
            return true;
        });
    } else {
        const std::string typeName = a.string("component");
        const ComponentType* type = world.types().componentByName(typeName);
        if (!type) throw CommandError("no component type named \"" + typeName + "\"");
        world.forEachObject(inactive, [&](const GameObject& o) {
            for (const Component* c : o.components()) {
                if (type->isInstance(*c)) {
                    names.push_back(o.name());
                    // An object is listed once even when several of its components match. Names
                    // are not made unique, so two objects of one name give two entries.
                    break;
                }
            }
            return true;
        });
    }
    return json{{"objects", names}};
}

// With neither "set" nor "delete" this is a plain read of the key.
json ControlInterface::save(const CommandArgs& a) {
    const std::string key = a.string("key");
    const bool remove = a.boolean("delete", false);
    KvStore& store = app_.save();
    if (a.has("set")) {
        if (remove) throw CommandError("give \"set\" or \"delete\", not both");
        const json& v = a.raw()["set"];
        if (v.is_number_integer()) {
            const std::optional<std::int64_t> n = asInt64(v);
            // Integers are stored with 32 bits, so 2147483647 is accepted and 2147483648 refused
            // instead of being cut down. A number such as 1.0 is not an integer to the JSON
            // library and falls through to the type error below.
            if (!n || *n < INT32_MIN || *n > INT32_MAX)
                throw CommandError("field \"set\" must fit a 32-bit integer, got " + v.dump());
            store.set(key, static_cast<std::int32_t>(*n));
        } else if (v.is_string()) {
            store.set(key, v.get<std::string>());
        } else {
            throw CommandError("field \"set\" must be an integer or a string");
        }
    } else if (remove) {
        store.remove(key);
    }
    // Read back from the store after any change, so the answer shows what the store holds and not
    // what was sent.
    const std::optional<SaveValue> value = store.get(key);
    json out{{"exists", value.has_value()}, {"value", nullptr}};
    // The visitor assigns whichever type the stored value has. A missing key leaves "value" null,
    // and "exists" is false.
    if (value) std::visit([&](const auto& v) { out["value"] = v; }, *value);
    return out;
}

json ControlInterface::log(const CommandArgs& a) {
    // The lower bound of 0 makes the cast to unsigned exact. Without the field, counting starts
    // from 0.
    const std::uint64_t since =
        a.has("since") ? static_cast<std::uint64_t>(a.integer("since", 0, INT64_MAX)) : 0;
    const log::Recent recent = log::since(since);
    json lines = json::array();
    for (const log::Line& l : recent.lines)
        lines.push_back({{"i", l.index}, {"level", log::levelName(l.level)}, {"text", l.text}});
    json out{{"lines", lines}, {"next", recent.next}};
    // Present just when true, so readers should take its absence as nothing dropped.
    if (recent.dropped) out["dropped"] = true;
    return out;
}

namespace {

// Command lines from standard input, waited for in short polls so that a stop signal ends an
// idle run too (a blocking read would sit through it).
class CommandLines {
public:
    // False at the end of the input or on a stop signal.
    bool next(std::string& line) {
        while (true) {
            // Complete lines already buffered come out first, before more input is read or a stop
            // signal is looked at. From "a\nb\nc" two calls return "a" and "b", while "c" waits
            // for its line end or the end of the input.
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            if (ended_) {
                if (buffer_.empty()) return false;
                // A last line without a line end is still handed out. The exchange empties the
                // buffer, so the following call returns false.
                line = std::exchange(buffer_, {});
                return true;
            }
            if (stopSignalled()) return false;
            fill();
        }
    }

private:
    void fill() {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // The wait is limited to 100 ms, after which next() looks at the stop signal again.
        if (::poll(&in, 1, 100) <= 0) return;  // nothing yet, or a signal: look again
        char chunk[4096];
        // Called after poll has reported the descriptor, so it takes what is there, up to 4096
        // bytes. A longer line is put together over several calls.
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // Zero bytes mean the end of the input. A read interrupted by a signal is tried again
        // through next(), and other errors count as the end.
        if (got > 0)
            buffer_.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            ended_ = true;
    }

    // Bytes read but not yet handed out; they may hold several lines or stop in the middle of one.
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace

int runControl(App& app) {
    ControlInterface control(app);
    CommandLines lines;
    std::string line;
    while (lines.next(line)) {
        // Each line gets one answer, an empty line included, which is answered as a parse error.
        // The flush matters because the sender may be waiting for this answer before writing its
        // next command.
        std::cout << control.handle(line) << '\n' << std::flush;
        // Checked after the answer is written, so the command that ends the run is answered too.
        // Lines still buffered at that point are not carried out.
        if (control.quitRequested() || app.limitReached() || app.quitRequested()) break;
    }
    return 0;
}

}  // namespace ff
