// The OpenGL declarations. On the desktop they come through libepoxy, which resolves each
// function at run time for desktop OpenGL and OpenGL ES alike; in the browser WebGL 2 is
// OpenGL ES 3.0, whose functions the web toolchain links directly.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
