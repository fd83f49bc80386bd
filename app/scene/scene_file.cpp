/*
 * Stores and loads a scene or a single object as header, preview and body in that order over a
 * TDataStream, and imports objects by file extension. Readers keep the header texts in locals
 * until the rest has parsed, and the object reader also stages materials in a copy of the scene.
 * The preview hook and the DXF reader sit in process-wide slots that the setters swap, handing
 * back the previous one.
 */
#include "app/scene/scene_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/scene/data_stream.h"
#include "app/scene/dxf_import.h"
#include "app/scene/object_preview.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/legacy_scene_body.h"
#include "app/scene/wait_cursor.h"
#include "app/scene/object_lists.h"
#include "app/scene/raw_import.h"
#include "app/scene/scene_body.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/group.h"
#include "engine/materials/texture.h"
#include "engine/render/render_preparation.h"

namespace {

constexpr int kObjectPreviewSize = 100;

// A function-local static is built on first use, so it does not depend on initialization order
// across files. The reference lets the setter and WriteObjectFile work on the same slot.
ObjectPreviewHook& PreviewHook() {
  static ObjectPreviewHook hook = RenderObjectPreview;
  return hook;
}

// The default reader adapts the raw pointer of ReadDxfFile to a unique_ptr and leaves result alone
// on failure.
DxfReader& InstalledDxfReader() {
  static DxfReader reader = [](TPaysage&, std::unique_ptr<BasicObject>& result, const std::string& path) {
    BasicObject* read = nullptr;
    if (!ReadDxfFile(&read, path.c_str())) return false;
    result.reset(read);
    return true;
  };
  return reader;
}

std::string LowerExtension(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  // Only the part after the last separator counts: "dotted.dir/rock" gives "", not "dir/rock".
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string extension = name.substr(dot + 1);
  // tolower is undefined for negative values other than EOF, hence the unsigned char cast.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Frees the objects of a list it holds.
struct ListHolder {
  // What is still listed at scope exit is freed, so an entry that is handed on must be detached
  // first.
  ObjectsList list;
  ~ListHolder() {
    while (!list.IsEmpty()) ReleaseListEntry(&list, list.Count() - 1);
  }
};

}  // namespace

bool WriteSceneFile(TPaysage& scene, const TDib24& preview, TDataStream& stream, std::string* description,
                    const std::string* name, int version) {
  WaitCursor wait;
  // The body is written at 25 whatever version is passed for the header. The chain stops at the
  // first failing part, so the stream may then hold a partial file.
  return WriteFileHeader(stream, "psg", description, name, version) >= 0 && WriteDibPreview(preview, stream) &&
         WriteSceneBody(scene, stream, 25);
}

bool ReadSceneFile(TPaysage& scene, TDataStream& stream, std::string* description, std::string* name) {
  WaitCursor wait;
  std::string readDescription, readName;
  const int version = ReadFileHeader(stream, "psg", &readDescription, &readName);
  if (version == 0) return false;
  // In version 12 the body follows the header directly, with no preview to read.
  if (version == 12) {
    if (!ReadLegacySceneBody(scene, stream)) return false;
  } else {
    TDib24 preview(0, 0);
    if (!ReadDibPreview(preview, stream) || !ReadSceneBody(scene, stream, version)) return false;
  }
  if (description) *description = std::move(readDescription);
  if (name) *name = std::move(readName);
  return true;
}

ObjectPreviewHook SetObjectPreviewHook(ObjectPreviewHook hook) {
  ObjectPreviewHook previous = std::move(PreviewHook());
  PreviewHook() = std::move(hook);
  return previous;
}

DxfReader SetDxfReader(DxfReader reader) {
  DxfReader previous = std::move(InstalledDxfReader());
  InstalledDxfReader() = std::move(reader);
  return previous;
}

bool WriteObjectFile(TPaysage& scene, BasicObject& object, TDataStream& stream, std::string* description) {
  TDib24 preview(kObjectPreviewSize, kObjectPreviewSize);
  PrepareMeshesInObject(&object);
  if (EngineEnvironment().RenderObjectPreviews && PreviewHook()) PreviewHook()(scene, object, preview);
  // strnlen stops at the array's size, so a name filling the whole array needs no terminator.
  const std::string name(object.name, strnlen(object.name, sizeof object.name));
  ObjectsList one;
  one.Add(&object);
  const bool written = WriteFileHeader(stream, "vob", description, &name, 20) >= 0 &&
                       WriteDibPreview(preview, stream) && WriteObjectList(stream, scene, one);
  // The object stays the caller's; the result is kept in a local so that this runs after a failed
  // write too.
  one.Detach(0);
  const std::uint8_t end = '.';
  return written && stream.Write(&end, 1) == 1;
}

bool ReadObjectFile(TPaysage& scene, std::unique_ptr<BasicObject>& result, const std::string& path,
                    std::string* description, std::string* name) {
  std::string real = path;
  ResolvePathCase(real);
  const int descriptor = open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool ok;
  {
    // The block ends the stream before its descriptor is closed.
    TDataStream stream;
    stream.AttachFile(descriptor);
    ok = ReadObjectFileFrom(scene, result, stream, description, name);
  }
  close(descriptor);
  return ok;
}

bool ReadObjectFileFrom(TPaysage& scene, std::unique_ptr<BasicObject>& result, TDataStream& stream,
                        std::string* description, std::string* name) {
  // The list merges its materials into a copy of the scene's, so that a
  // failed read leaves the scene's own as they were.
  TPaysage staged;
  staged.CopyFrom(scene);
  ListHolder read;
  std::string readDescription, readName;
  const int version = ReadFileHeader(stream, "vob", &readDescription, &readName);
  TDib24 preview(0, 0);
  std::uint8_t end = 0;
  const bool ok = (version == 20 || version == 25) && ReadDibPreview(preview, stream) &&
                  ReadObjectList(stream, staged, read.list, version) && !read.list.IsEmpty() &&
                  stream.Read(&end, 1) == 1 && end == '.';
  staged.ForgetBorrowed(TPaysage::kBorrowedObjects);
  if (!ok) return false;

  // The new materials move to the scene; the copies of its own stay behind.
  const int had = scene.materials->Count();
  // Appending in staged order keeps the indexes in the read objects valid: with one material of
  // its own, the scene gets staged index 1 at its index 1.
  for (int i = had; i < staged.materials->Count(); ++i) scene.materials->Add((*staged.materials)[i]);
  while (staged.materials->Count() > had) staged.materials->Detach(staged.materials->Count() - 1);
  if (read.list.Count() == 1) {
    // result takes the object before it is detached, so ListHolder does not free it; the group's
    // children below are detached for the same reason.
    result.reset(read.list[0]);
    read.list.Detach(0);
  } else {
    result = std::make_unique<Group>(&read.list);
    while (!read.list.IsEmpty()) read.list.Detach(0);
  }
  if (description) *description = std::move(readDescription);
  if (name) *name = std::move(readName);
  return true;
}

bool ImportObjectFile(TPaysage& scene, std::unique_ptr<BasicObject>& result, const std::string& path,
                      std::string* description, std::string* name) {
  const std::string extension = LowerExtension(path);
  if (extension == "raw") return ImportRawObject(result, path);
  if (extension == "vob") return ReadObjectFile(scene, result, path, description, name);
  // Calling an empty std::function throws, so with no reader installed the import just fails.
  if (extension == "dxf") return InstalledDxfReader() && InstalledDxfReader()(scene, result, path);
  return false;
}
