// Where the 3D scene is drawn when it is anti-aliased: a colour texture and a depth buffer the
// size of the screen. Resolving it into the back buffer smooths its edges on the way: a
// post-process pass finds where brightness steps next to a pixel and blends the pixel with its
// neighbour across the step (see the smoothing shader). The UI then goes on top, untouched:
// its sprites and text carry their own soft edges.
//
// One pass over the screen costs a software rasteriser far less than multisampling, which
// tests and stores depth and colour four times a pixel in every pass of the scene: on the
// software driver four samples doubled the frame, where this pass adds about a third.
#pragma once

#include <glm/vec2.hpp>

#include "engine/render/gl.h"

namespace ff {

class SceneTarget {
public:
    explicit SceneTarget(GlApi api);

    // Binds the target for drawing, (re)allocated at this size when it changed.
    void bind(glm::ivec2 size);
    // Draws the smoothed scene into the default framebuffer and leaves that bound.
    void resolve();

private:
    glm::ivec2 size_{0};
    GlFramebuffer framebuffer_;
    GlTexture color_;
    GlRenderbuffer depth_;
    GlProgram smooth_;
    GLint texel_ = -1;
    GlVertexArray emptyVao_ = GlVertexArray::create();
};

}  // namespace ff
