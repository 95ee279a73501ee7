// gvart.h - what the picture builder makes: the blocks, the cursors, the
// title and its menu items, the introduction picture.
//
// Owns: no state; each maker returns its pictures.
#pragma once

#include <vector>

#include "art.h"

namespace art {

// The 31 cave blocks, by element code.
std::vector<Img> make_blocks(const Palette& pal, const ArtBook& book);
// The editor's star cursor (over the cave) and arrow (over the panel).
Img make_star(const Palette& pal, const ArtBook& book);
Img make_arrow(const Palette& pal, const ArtBook& book);

// The title picture with the graphic menu's five items in their plain look,
// the five highlighted items, and the introduction picture.
Img make_menu(const Palette& pal, const ArtBook& book, const std::vector<Img>& blocks);
std::vector<Img> make_menu_items(const Palette& pal, const ArtBook& book);
Img make_team(const Palette& pal, const ArtBook& book, const std::vector<Img>& blocks);

// The palette the full-screen pictures and the lit items carry (the menus'
// palette), and a picture drawn in the game palette brought to it.
Palette menu_palette(const Palette& game);
Img in_menu_colours(const Img& img, const Palette& game, const Palette& menu);

}  // namespace art
