// What the UI draws: images (a sprite or a plain colour, with fills and nine-slice) and text
// labels laid out in lines with the text engine's measurements. Both fill their object's rect.
#pragma once

#include "engine/render/ui_draw.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class UiGraphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Whether it takes the pointer: a graphic that does blocks every control drawn below it.
    bool raycastTarget = true;
};

class UiImage : public UiGraphic {
public:
    std::string sprite;  // a SpriteLibrary name; empty draws a plain colour
    bool sliced = false;  // nine-slice with the sprite's borders
    // Reference units per sprite pixel of the borders of a sliced sprite.
    float sliceScale = 1.0f;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;  // see UiQuad::fillOrigin
};

class UiLabel : public UiGraphic {
public:
    UiLabel() { raycastTarget = false; }  // labels on buttons must not catch the button's press

    std::string text;
    float fontSize = 48.0f;  // reference pixels
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

// Width and height of one line of text at a pixel size.
using MeasureText = std::function<glm::vec2(std::string_view text, float pixelSize, bool bold)>;

struct TextLine {
    std::string text;
    glm::vec2 size{0.0f};
};

// Breaks text into lines: at every '\n', and between words where a line would be wider than
// maxWidth (a word wider than that keeps a line of its own).
std::vector<TextLine> breakLines(std::string_view text, float fontSize, bool bold, float maxWidth,
                                 const MeasureText& measure);

}  // namespace ff

template <>
struct ff::EnumNames<ff::FillMethod> {
    static constexpr std::pair<ff::FillMethod, const char*> names[] = {
        {ff::FillMethod::None, "None"},
        {ff::FillMethod::Horizontal, "Horizontal"},
        {ff::FillMethod::Vertical, "Vertical"},
        {ff::FillMethod::Radial360, "Radial360"}};
};

template <>
struct ff::EnumNames<ff::TextAlign> {
    static constexpr std::pair<ff::TextAlign, const char*> names[] = {
        {ff::TextAlign::Left, "Left"}, {ff::TextAlign::Center, "Center"}, {ff::TextAlign::Right, "Right"}};
};
