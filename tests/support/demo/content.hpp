#pragma once

// The demo world's content areas besides its art: each writes its files into the tree. Later
// features add their prototypes, messages, scripts and map objects here, in the area they
// belong to.

#include "support/data_sink.hpp"

namespace tessarin::test::demo {

// Prototypes: the villager, door, lamp, tree, walls, scroll blocker and exit grid, and the
// items demo1's map script gives the player (a pistol, its ammunition, armour, a flask); their
// lists, their name messages and "game/proto.msg".
void write_protos(DataSink& out);
// The message files the game and its screens read (besides the prototype ones).
void write_messages(DataSink& out);
// "scripts/scripts.lst", the programs it names and their dialogue message files.
void write_programs(DataSink& out);
// "data/maps.txt", "data/tessarin.gam" and the maps' variable files.
void write_map_list(DataSink& out);
// The maps demo1 and demo2.
void write_maps(DataSink& out);

}  // namespace tessarin::test::demo
