#pragma once
// Paths relative to the engine's base folder (the program's folder).
//
// Stored paths are relative with `\` as separator, as the files have them;
// opened paths use `/`. Either separator is accepted on reading. A path is
// absolute when it starts with `/` or with a drive letter and a colon. The
// case the user chose is kept; comparisons with the base folder ignore case
// (ASCII) and the kind of separator.
//
// With a base folder in drive-letter form (c:\kor) the functions work as
// plain string operations and keep `\`.
#include <cstddef>
#include <string>

// The base folder, at most 259 characters kept. Any thread may read it while
// another sets it: it is kept under a lock and handed out by value, and each
// call below works on one copy of it.
void SetCheminInEngine(const char* folder);
void SetCheminInEngine(const std::string& folder);
std::string GetCheminInEngine();

bool IsAbsolutePath(const std::string& path);

// The path to open: a relative path is put after the base folder; an
// absolute one is kept. A drive-letter path is first made relative to the
// base folder; when it cannot be, the path is left as it was and false comes
// back (there is nothing to open).
bool MakeAbsolutePath(std::string& path);
// In a buffer of size bytes: false, and the buffer unchanged, also when the
// result does not fit.
bool MakeAbsolutePath(char* path, std::size_t size);

// The stored form: a path inside the base folder loses the folder and the
// separator after it, and takes `\` separators; the base folder itself gives
// the empty path. A path elsewhere is left as it was and false comes back.
bool MakeRelativePath(std::string& path);
bool MakeRelativePath(char* path, std::size_t size);

// For opening a file chosen long ago, perhaps on a case-blind system: when
// the path (with `/`) names nothing, each missing part is looked up in its
// folder ignoring case. True, with the path of what exists, when something
// matched; false and the path unchanged otherwise.
bool ResolvePathCase(std::string& path);
