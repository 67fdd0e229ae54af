// Registration of the renderer's components (MeshRenderer, Camera, DirectionalLight) so scene
// files can name them and their fields.
#pragma once

namespace ff {

void registerRenderComponents();

}  // namespace ff
