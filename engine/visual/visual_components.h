// Registration of the visual components that scenes hold (MeshRenderer, Camera,
// DirectionalLight) so scene files can name them and their fields.
#pragma once

namespace ff {

class TypeRegistry;

void registerVisualComponents(TypeRegistry& types);

}  // namespace ff
