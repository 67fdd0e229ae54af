// The game's sprites, drawn by code when a run starts, for its world's sprite library.
//
// One friendly look: rounded shapes, saturated colours, soft drop shadows. Sizes are in sprite
// pixels, which a UI image shows one to one in reference units (sliceScale 1). Sliced sprites
// list their nine-slice border (left, bottom, right, top); the shadow lies inside the sprite,
// so the visible shape is a few pixels smaller than the image.
//
//   panel            192 x 192  white card                            sliced 56, 56, 56, 56
//   button_green     160 x 120  glossy button with a darker lip       sliced 44, 44, 44, 44
//   button_blue, button_orange, button_red, button_purple, button_grey (the disabled look): same
//   rounded           96 x 96   plain white rounded square, to tint   sliced 32, 32, 32, 32
//   circle            64 x 64   plain white disc, to tint
//   glow             128 x 128  white disc fading out from 77% of its radius to its edge, to
//                               tint: a halo behind a prize
//   checkbox          96 x 96   toggle box                            sliced 32, 32, 32, 32
//   input_field      128 x 96   text field                            sliced 36, 36, 36, 36
//   icon_store, icon_close, icon_play, icon_ad, icon_lock, icon_check
//                    128 x 128  white glyphs with a soft shadow, to sit on buttons
//   coin             128 x 128  gold coin with a star
//   store_tile_normal, store_tile_using, store_tile_selected
//                    160 x 160  the store's tile cards: white, and gold with a green rim for
//                               the hat in use; a gold ring with a glow, clear inside, over the
//                               chosen tile                        sliced 40, 40, 40, 40
//   light_red, light_yellow, light_green
//                    160 x 160  lamps with a glow; lit shows them as drawn (colour white),
//                               dark is the colour black
//   progress_frame   160 x 64   pill frame around a dark track         sliced 32, 32, 32, 32
//   progress_fill    160 x 64   green pill for the fill                sliced 32, 32, 32, 32
//   flip_pointer      64 x 256  the card-flip power needle, pointing up; its hub is at
//                               (0.5, 0.125) of the sprite: use that as the rect's pivot
//   target_zone      128 x 128  translucent red zone with a red edge  sliced 32, 32, 32, 32
//   shot_icon        128 x 128  white cross-hair, tinted by the game
//   hat_party, hat_top, hat_crown, hat_beanie, hat_cap, hat_halo, hat_chef, hat_wizard,
//   hat_cowboy, hat_mortarboard, hat_gift, hat_flower, hat_viking, hat_pumpkin
//                    128 x 128  the store's hat pictures, in colour with a soft shadow; the
//                               name is the hat's identity (catalogue, saved data, hat objects)
#pragma once

#include "engine/render/image.h"

namespace fivefold {

// Paints every sprite above into a new library.
ff::SpriteLibrary paintSprites();

}  // namespace fivefold
