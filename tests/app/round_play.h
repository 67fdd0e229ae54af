// Scripted play of each mini-game through `--control`, as a careful player would play it, for
// the end-to-end tests of one round and of a whole cycle: each plays from just after the start
// button until the game's result popup opens.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace fftest {

inline bool shown(Process& p, const std::string& name) {
    return ask(p, {{"cmd", "ui"}, {"name", name}})["shown"].get<bool>();
}
inline bool resultShown(Process& p) {
    return shown(p, "UIPopup - Victory") || shown(p, "UIPopup - Defeat");
}
inline nlohmann::json saved(Process& p, const std::string& key) {
    return ask(p, {{"cmd", "save"}, {"key", key}})["value"];
}
inline std::string sceneName(Process& p) {
    return ask(p, {{"cmd", "scene"}})["name"].get<std::string>();
}

inline void pressStart(Process& p) {
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - tap to start"}})["ok"], true);
}
// A press in one frame and its release in the next.
inline void tapAt(Process& p, double x, double y) {
    ask(p, {{"cmd", "pointer"}, {"action", "down"}, {"x", x}, {"y", y}});
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    ask(p, {{"cmd", "pointer"}, {"action", "up"}, {"x", x}, {"y", y}});
}
// The victory popup's show animation, its coin claim and the next scene's load.
inline void claimVictory(Process& p) {
    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Normal Claim"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
}

// Red light: runs only while the green lamp alone is lit, for at most two minutes.
inline void playRedLight(Process& p) {
    const auto lit = [&](const char* lamp) {
        return ask(p, {{"cmd", "ui"}, {"name", lamp}})["color"][0].get<double>() > 0.5;
    };
    const nlohmann::json screen = ask(p, {{"cmd", "screen"}});
    const int x = screen["width"].get<int>() / 2, y = screen["height"].get<int>() / 2;
    bool holding = false;
    for (int i = 0; i < 1200 && !resultShown(p); ++i) {
        const bool go = lit("Green Light") && !lit("Yellow Light") && !lit("Red Light");
        if (go != holding) {
            ask(p, {{"cmd", "pointer"}, {"action", go ? "down" : "up"}, {"x", x}, {"y", y}});
            holding = go;
        }
        ask(p, {{"cmd", "advance"}, {"seconds", 0.1}});
    }
    if (holding) ask(p, {{"cmd", "pointer"}, {"action", "up"}, {"x", x}, {"y", y}});
}

// Candy: a finger held over each ring piece until it breaks off, then the popup's wait.
inline void carveCandy(Process& p) {
    const std::vector<std::string> ring =
        ask(p, {{"cmd", "find"}, {"tag", "RightTarget"}})["objects"];
    ASSERT_GE(ring.size(), 24u);
    for (const std::string& piece : ring) {
        const nlohmann::json at = ask(p, {{"cmd", "object"}, {"name", piece}})["screen"];
        ask(p, {{"cmd", "pointer"}, {"action", "down"}, {"x", at["x"]}, {"y", at["y"]}});
        ask(p, {{"cmd", "advance"}, {"seconds", 0.15}});  // past a tested frame
        ask(p, {{"cmd", "pointer"}, {"action", "up"}, {"x", at["x"]}, {"y", at["y"]}});
        ask(p, {{"cmd", "step"}, {"frames", 1}});
        ASSERT_EQ(ask(p, {{"cmd", "object"}, {"name", piece}})["tag"], "Untagged") << piece;
    }
    EXPECT_TRUE(ask(p, {{"cmd", "find"}, {"tag", "RightTarget"}})["objects"].empty());
    ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});
}

// Tug of war: six taps a second until the bar is full (at most 30 s), then the throw-off.
inline void pullTug(Process& p) {
    const auto fill = [&] {
        return ask(p, {{"cmd", "ui"}, {"name", "progress target image"}})["fill"].get<double>();
    };
    const double start = fill();
    for (int i = 0; i < 180 && fill() < 1.0; ++i) {
        tapAt(p, 270, 400);
        ask(p, {{"cmd", "step"}, {"frames", 9}});
        if (i == 30) {
            EXPECT_GT(fill(), start) << "the taps pull the bar up";
        }
    }
    ask(p, {{"cmd", "advance"}, {"seconds", 3.5}});
}

// Glass bridge, played as one who saw the hint: a press on the safe side of each row (the
// breaking panes carry a tag), then onto the win point and the popup's wait.
inline void crossBridge(Process& p) {
    const nlohmann::json screen = ask(p, {{"cmd", "screen"}});
    const double width = screen["width"].get<double>(), height = screen["height"].get<double>();
    const auto jump = [&](bool left) {
        tapAt(p, left ? width * 0.25 : width * 0.75, height * 0.5);
        ask(p, {{"cmd", "advance"}, {"seconds", 1.5}});
    };
    const std::vector<std::string> breaking =
        ask(p, {{"cmd", "find"}, {"tag", "DeadBoli"}})["objects"].get<std::vector<std::string>>();
    ASSERT_GE(breaking.size(), 1u);
    for (std::size_t row = 0; row < breaking.size(); ++row) {
        jump(breaking[row] == "GlassPaneRight");
        const nlohmann::json at = ask(p, {{"cmd", "object"}, {"name", "Player"}})["position"];
        EXPECT_NEAR(at[2].get<double>(), static_cast<double>(row) * 6.0 + 11.54, 0.2)
            << "row " << row;
        EXPECT_GT(at[1].get<double>(), -1.0) << "row " << row << ": the pane holds";
    }
    jump(true);  // the win point
    EXPECT_EQ(ask(p, {{"cmd", "object"}, {"name", "Player"}})["animation"]["state"], "Victory");
    ask(p, {{"cmd", "advance"}, {"seconds", 2.0}});
}

// Card flip: how far the shot icon is from the centre of the aim area, in canvas units (it
// moves along one axis at a time), and its colour's green.
struct ShotIcon {
    double offset = 0.0;
    bool green = false;
};
inline ShotIcon shotIcon(Process& p) {
    const nlohmann::json area = ask(p, {{"cmd", "ui"}, {"name", "SmashFangBao Aim Area"}})["rect"];
    const nlohmann::json icon = ask(p, {{"cmd", "ui"}, {"name", "SmashFangBao Shot - icon"}});
    const nlohmann::json r = icon["rect"];
    const double perUnit = area[2].get<double>() / 290.0;  // the area is 290 units wide
    const double dx = r[0].get<double>() + r[2].get<double>() / 2 - area[0].get<double>() -
                      area[2].get<double>() / 2;
    const double dy = r[1].get<double>() + r[3].get<double>() / 2 - area[1].get<double>() -
                      area[3].get<double>() / 2;
    return {(std::abs(dx) + std::abs(dy)) / perUnit, icon["color"][1].get<double>() > 0.5};
}
// The pointer's signed turn about z in degrees, from its rotation quaternion.
inline double pointerDegrees(Process& p) {
    const double z =
        ask(p, {{"cmd", "object"}, {"name", "SmashFangBao Pointer"}})["rotation"][2].get<double>();
    return 2.0 * std::asin(z) * 180.0 / 3.14159265358979;
}
// Steps frame by frame (at most 10 s) and taps once the next frame's step will bring the
// distance from the centre within half a step of it; a negative distance is not a moment to
// aim at. False if the moment never came.
template <typename Distance>
bool tapAtCentre(Process& p, Distance distance) {
    double previous = distance();
    for (int frame = 0; frame < 600; ++frame) {
        ask(p, {{"cmd", "step"}, {"frames", 1}});
        const double now = distance();
        const double step = previous - now;
        const bool aimable = previous >= 0.0 && now >= 0.0;
        previous = now;
        if (aimable && step > 0.0 && now <= 1.5 * step) {
            tapAt(p, 540, 300);
            return true;
        }
    }
    return false;
}
// The two taps of a duel won: the icon stopped at the centre of its target while green, the
// pointer stopped as it swings through the centre of its window; then the win's cut-scene.
// The two winning taps of the duel; its cut-scene follows.
inline void aimAndSwing(Process& p) {
    ASSERT_TRUE(tapAtCentre(p, [&] {
        const ShotIcon icon = shotIcon(p);
        return icon.green ? icon.offset : -1.0;
    })) << "the icon never came back to the centre";
    ASSERT_TRUE(tapAtCentre(p, [&] { return std::abs(pointerDegrees(p)); }))
        << "the pointer never swung through the centre";
}

inline void flipCards(Process& p) {
    aimAndSwing(p);
    ask(p, {{"cmd", "advance"}, {"seconds", 7.0}});  // 5 s of cut-scene, then the win's wait
}

}  // namespace fftest
