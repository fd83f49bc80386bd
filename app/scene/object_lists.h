#pragma once
// A list of objects carried with the materials they use, apart from any
// scene: the data of the objects clipboard format and the content of object
// files. The objects are numbered among themselves (a group's children
// follow it, breadth first) and every material number is a position in the
// list's own table of materials, each stored as a whole material file.
#include <cstdint>
#include <memory>

class MemoryBlock;
class ObjectsList;
class TDataStream;
class Texture;
struct TPaysage;

// How a list stores a material's body after the material file's header and
// preview: the element codec's material body unless replaced (tests).
struct MaterialBodyCodec {
  bool (*write)(Texture& material, TDataStream& stream) = nullptr;
  bool (*read)(Texture& material, TDataStream& stream) = nullptr;
};
// The codec the lists use; returns the one it replaces. Without one, lists
// that hold materials cannot be written or read.
MaterialBodyCodec SetMaterialBodyCodec(MaterialBodyCodec codec);

// Writes objects (top-level, with their children) and the scene materials
// they use. Works on deep copies: the objects never change. A material
// number the scene does not have is written as 0; a scene without
// materials gives the list one default material. False on any failed write.
bool WriteObjectList(TDataStream& stream, const TPaysage& scene, const ObjectsList& objects);
// Reads a list into objectsOut (which must be empty): its materials are
// merged into the scene (an equal one reused) and every material number
// renumbered to the scene's; the top-level objects, rebuilt with their
// children, are appended in the order written. Every position is checked
// before anything is linked. On failure objectsOut stays empty and every
// object read is freed; the materials merged so far stay in the scene.
bool ReadObjectList(TDataStream& stream, TPaysage& scene, ObjectsList& objectsOut, int version);

// The list in a new memory block, or null when it cannot be written. The
// block may be longer than the list: length, when given, gets the count of
// bytes written (all that goes on a clipboard).
std::unique_ptr<MemoryBlock> WriteObjectsToMemory(const TPaysage& scene, const ObjectsList& objects,
                                                  std::int32_t* length = nullptr);
bool ReadObjectsFromMemory(MemoryBlock* block, ObjectsList& objectsOut, TPaysage& scene);
