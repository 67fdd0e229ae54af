// The "animator" asset type.
#include "engine/anim/anim_assets.h"

#include "engine/anim/animator.h"

namespace ff {

// The asset type goes in beside the component because an Animator's controller field refers to an
// asset of that type.
void registerAnimation(TypeRegistry& types) {
    registerAssetType<AnimatorController>(types, std::string(kAnimatorAssetType),
                                          parseAnimatorController);
    Animator::registerType(types);
}

}  // namespace ff
