// Counters of one rendered frame, for tests and benchmarks.
#pragma once

namespace ff {

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;         // mesh instances drawn in the camera's view
    int shadowCasters = 0;  // instances drawn into the shadow map
    int particles = 0;
    int uiTriangles = 0;
};

}  // namespace ff
