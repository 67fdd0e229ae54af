// The store's preview stage: the character wearing the selected hat turns slowly on its spot, and
// its overlay camera draws it over the store view only while that view is up. Closed, the camera
// is off and the character stands out of every game's sight, so no scene ever shows it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/visual/camera.h"

namespace ff {
class GameObject;
}

namespace fivefold {

class StorePreview : public ff::Component {
public:
    ff::Ref<ff::GameObject> storeView;  // the view the preview belongs to
    ff::Ref<ff::Camera> previewCamera;  // an overlay camera whose subject is this object
    float turnSpeed = 36.0f;            // degrees a second, on real time: the store may open frozen

protected:
    void start() override;
    void frameStep() override;

private:
    void showWhile(bool open);
};

}  // namespace fivefold
