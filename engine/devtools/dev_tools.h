// The developer inspector's state in a world: whether it is open (the F1 key toggles it), which
// object is selected and the panels the game adds (its tuning table, its analytics events). Only
// development runs that draw frames are given one; engine/overlay draws it and
// dev_tools_model.h gathers what it shows.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ff {

class World;

struct InspectorRow {
    std::string name;
    std::string value;
};

// A table of named values with a title, as the game gathers it.
struct InspectorPanel {
    std::string title;
    std::vector<InspectorRow> rows;
};

// Gathers one panel from the world as it is now.
using InspectorPanelSource = std::function<InspectorPanel(const World&)>;

class Inspector {
public:
    static constexpr std::string_view kToggleKey = "F1";

    // Reads the toggle key in every frame of the world, once its input is in.
    explicit Inspector(World& world);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool isOpen() const { return open_; }
    void setOpen(bool open) { open_ = open; }

    // The object whose components show; a removed one selects nothing. Revealed, the tree opens
    // down to it and scrolls to it at the next drawing (a selection made from outside the tree).
    SlotId selected() const { return selected_; }
    void select(SlotId object, bool reveal = false) {
        selected_ = object;
        reveal_ = reveal;
    }
    bool takeReveal() { return std::exchange(reveal_, false); }

    // A tab to bring to the front at the next drawing (automation's pictures of each panel).
    void showTab(std::string title) { tabRequest_ = std::move(title); }
    std::string takeTabRequest() { return std::exchange(tabRequest_, {}); }

    void addPanel(InspectorPanelSource source) { panels_.push_back(std::move(source)); }
    const std::vector<InspectorPanelSource>& panels() const { return panels_; }

private:
    World& world_;
    Subscription subscription_;
    bool open_ = false;
    SlotId selected_;
    bool reveal_ = false;
    std::string tabRequest_;
    std::vector<InspectorPanelSource> panels_;
};

// Gives the world an inspector (closed, nothing selected, no panels) and returns it.
Inspector& installInspector(World& world);

}  // namespace ff
