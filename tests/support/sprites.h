// A world's sprite library for tests that add sprites of their own.
#pragma once

#include "engine/render/image.h"
#include "engine/scene/world.h"

#include <memory>

namespace fftest {

// The world's sprite library, given an empty one first when it has none.
inline ff::SpriteLibrary& spritesOf(ff::World& world) {
    if (ff::SpriteLibrary* sprites = world.findService<ff::SpriteLibrary>()) return *sprites;
    auto sprites = std::make_shared<ff::SpriteLibrary>();
    world.provide<ff::SpriteLibrary>(sprites);
    return *sprites;
}

}  // namespace fftest
