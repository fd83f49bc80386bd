#pragma once
// The body of a scene file: layers, objects, materials with their previews,
// cloud layers, the atmosphere block, the sky's colour maps, the output
// paths, the stored cameras, then sections that later versions added, each
// opened by ',' (an older file ends with '.' where the next ',' would be):
// name counters, aspect and render area; the bounding-volume switch; the
// free picture size; the interrupted render's state; its motion-blur byte,
// the animation block and the animation path.
//
// Beside the scene the body carries three process-wide values: the
// environment's bounding-volume switch and free picture size, and the last
// interrupted render's state.
class TDataStream;
struct TPaysage;

// version is passed on to the object records (25 for every new file). The
// altitude fog's thickness is stored three times over; a path of 144
// characters or more is stored cut to 143 with its NUL. False at the first
// failed write.
bool WriteSceneBody(TPaysage& scene, TDataStream& stream, int version);
// Reads into temporaries and changes the scene and the process-wide values
// only on success (the old objects, materials and cloud layers are then
// released); a body that ends early keeps the values of the sections it
// does not reach. Stored counts are checked against the bytes left, layer
// statuses outside 0..2 read as 2, an active layer outside -1..7 as -1;
// material numbers past the list read as its last (with objects and no
// material at all a default material is added); stored cameras must be
// cameras; a render state that cannot stand for a stopped render of its
// picture (DescribesStoppedRender) reads as not resumable. A body that ends
// after the render state gets the default output names.
bool ReadSceneBody(TPaysage& scene, TDataStream& stream, int version);
