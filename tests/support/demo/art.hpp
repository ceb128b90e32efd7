#pragma once

// The demo world's art, by content area; each adds its list lines and files to the book.

#include "support/demo/art_book.hpp"
#include "support/demo/canvas.hpp"

namespace tessarin::test::demo {

// Floor and roof tiles: clear, grass, stone, roof, dirt.
void add_tile_art(ArtBook& book);
// Two stone walls (plain, with a window), the four-frame door, the lamp and the tree.
void add_structure_art(ArtBook& book);
// The exit-grid marker and the (invisible) scroll blocker.
void add_misc_art(ArtBook& book);
// Items on the ground and their inventory pictures: pistol, ammunition, armour, flask.
void add_item_art(ArtBook& book);
// The pistol as the item pictures show it, facing right: 18 x 9 units of `scale` pixels each.
// The player's armed art holds a small one.
Canvas pistol_picture(double scale);
// The 63 critter lines with the villager (0) and the player (62), the player's also
// with the pistol in hand.
void add_critter_art(ArtBook& book);
// The interface list up to its last line: every picture the screens and cursors name, 1 x 1
// frames between.
void add_interface_art(ArtBook& book);

}  // namespace tessarin::test::demo
