// The "animator" asset type.
#include "engine/anim/anim_assets.h"

#include "engine/anim/animator.h"

namespace ff {

void registerAnimation() {
    registerAssetType<AnimatorController>(std::string(kAnimatorAssetType), parseAnimatorController);
    Animator::registerType();
}

}  // namespace ff
