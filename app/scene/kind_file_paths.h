#pragma once
// A kind file by path: saved through SaveFile (a temporary file beside the
// target, renamed once whole), opened through ResolvePathCase, so that a
// path whose case differs from the file's still finds it.
#include <functional>
#include <string>

#include "app/scene/save_file.h"

class TDataStream;

using StreamWriter = std::function<bool(TDataStream& stream)>;
using StreamReader = std::function<bool(TDataStream& stream)>;

SaveResult SaveKindFile(const std::string& path, const StreamWriter& write);
// False when no file answers to the path or the reader fails.
bool ReadKindFile(const std::string& path, const StreamReader& read);

// No file of that name in any case: the content written at first start never
// replaces one of the user's.
bool NoFileInAnyCase(const std::string& path);
