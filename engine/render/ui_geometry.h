// Triangles for the UI: quads with nine-slice borders, partial fills and rotation, and the
// placement of rasterised text in its layout box. Pure geometry, so it is tested without GL.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/ui_draw.h"

namespace ff {

struct UiVertex {
    glm::vec2 position;  // screen pixels, origin bottom left
    glm::vec2 uv;        // v = 0 at the image's top row
    glm::vec4 color;
};

// Appends the quad as triangles (three vertices each). Sliced quads keep their sprite's
// borders at sliceScale times their pixel size, shrinking them when the quad is too small.
// Fills keep fillAmount of the quad: horizontal and vertical from the origin edge; radial
// sweeps clockwise about the centre from the origin's direction (0 bottom, 1 right, 2 top,
// 3 left).
void appendQuadGeometry(std::vector<UiVertex>& out, const UiQuad& quad);

// The quad a rasterised text image of imageSize pixels takes in the text's box: aligned left,
// centred or right along x, centred along y, turned with the box about its centre. Unturned
// text lands on whole pixels so it stays sharp.
UiQuad textQuad(const UiText& text, glm::vec2 imageSize);

}  // namespace ff
