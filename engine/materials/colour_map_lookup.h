#pragma once
// The colour of a colour map at an integer position on the 0..10000 scale,
// interpolated between the two keys around it. An empty map gives black; a
// position past the last key gives the last key's colour.
#include "engine/foundation/colour_map.h"

void ExtraireCouleur(int position, TableDeCouleurs* map, CLR& colour);
void ExtraireCouleur(int position, TableDeCouleurs* map, CLRINT& colour);
