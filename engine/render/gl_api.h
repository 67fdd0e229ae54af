// Which OpenGL the context speaks: desktop OpenGL 3.3 core, or OpenGL ES 3.0 on phones. The
// renderer uses only what both have, so the choice changes the shader prefix alone.
#pragma once

namespace ff {

enum class GlApi { Desktop, Es };

}  // namespace ff
