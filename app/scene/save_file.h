#pragma once
// Every file save: the new bytes go to a temporary file in the target's
// folder, which takes the target's place only once all of it is on the
// disk, so that a failed save leaves the previous file as it was and no
// temporary behind. The new file keeps the mode of the one it replaces (a
// new one gets a plain create's, the umask applied); saving over a symbolic
// link replaces the link's target. A file that is not writable (no write
// bit for the user, or none at all when the user is root) is left alone.
#include <functional>
#include <string>

class TDataStream;

enum class SaveResult {
  kSaved,
  kNotCreated,    // no temporary file could be made beside the target, or the target is read-only
  kWriterFailed,  // the writer answered false
  kNotWritten,    // the bytes did not all reach the disk, or the rename failed
};

// The writer gets a stream over the temporary file and its descriptor (for
// blocks written straight at it; the stream writes through and never holds
// bytes back), and answers whether all of its writes passed.
using FileWriter = std::function<bool(TDataStream& stream, int descriptor)>;

SaveResult SaveFile(const std::string& path, const FileWriter& write);
