#pragma once
// Scene files ("psg") and object files ("vob"), and object import by file
// extension. A scene file holds the caller's picture of the scene as its
// preview, then the scene body; an object file a 100 x 100 preview (the
// installed object preview, black without one), the object list of one
// object, then '.'.
#include <functional>
#include <memory>
#include <string>

class BasicObject;
class TDataStream;
class TDib24;
struct TPaysage;

// The header carries 2.5; the body is written at 25 for version 20.
bool WriteSceneFile(TPaysage& scene, const TDib24& preview, TDataStream& stream, std::string* description,
                    const std::string* name, int version = 20);
// Versions 20 and 25, and 1.2, converted as it is read (its objects are added to
// the scene; see ReadLegacySceneBody). The preview is dropped. A
// failed read leaves the scene and the texts as they were.
bool ReadSceneFile(TPaysage& scene, TDataStream& stream, std::string* description, std::string* name);

// Draws an object's 100 x 100 preview (RenderObjectPreview unless another
// is installed); without one, or when the preference to render them is off,
// the preview stays black.
using ObjectPreviewHook = std::function<void(TPaysage& scene, BasicObject& object, TDib24& picture)>;
ObjectPreviewHook SetObjectPreviewHook(ObjectPreviewHook hook);

bool WriteObjectFile(TPaysage& scene, BasicObject& object, TDataStream& stream, std::string* description);
// One object comes back as it is, several as a new group of them. The
// materials the objects use are merged into the scene on success only.
bool ReadObjectFile(TPaysage& scene, std::unique_ptr<BasicObject>& result, const std::string& path,
                    std::string* description, std::string* name);
// The same over a stream the caller attached (to memory, say).
bool ReadObjectFileFrom(TPaysage& scene, std::unique_ptr<BasicObject>& result, TDataStream& stream,
                        std::string* description, std::string* name);

// By the extension of the path's file name, in any case: "raw", "vob" and
// "dxf" (ReadDxfFile unless another reader is installed).
bool ImportObjectFile(TPaysage& scene, std::unique_ptr<BasicObject>& result, const std::string& path,
                      std::string* description, std::string* name);

// The DXF import; ReadDxfFile until another is installed.
using DxfReader = std::function<bool(TPaysage& scene, std::unique_ptr<BasicObject>& result, const std::string& path)>;
DxfReader SetDxfReader(DxfReader reader);
