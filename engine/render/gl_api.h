// Which OpenGL the context speaks: desktop OpenGL 3.3 core, or OpenGL ES 3.0 on phones. The
// renderer uses only what both have, so the choice changes the shader prefix alone.
#pragma once

namespace ff {

enum class GlApi { Desktop, Es };

// What a context is asked for unless a run says otherwise: the browser has only WebGL 2.
#ifdef __EMSCRIPTEN__
inline constexpr GlApi kDefaultGlApi = GlApi::Es;
#else
inline constexpr GlApi kDefaultGlApi = GlApi::Desktop;
#endif

}  // namespace ff
