#pragma once
// Files written whole or not at all: the bytes go to a temporary name in the same folder,
// are flushed to the disk (fsync), and the temporary is renamed over the file, after which
// the folder is flushed too. A reader never sees a half-written file, a failed write
// (a full disk included) leaves no temporary file and an earlier file as it was, and a
// save reported done survives a power cut.
#include <string>
#include <string_view>

namespace platform {

// Writes bytes to path. Raises platform::Error("PATH: REASON"), REASON the system's text
// for what failed (e.g. "No such file or directory").
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same: every file is now flushed as described above. Kept for the callers that write
// files a user keeps, such as a solid sent to a printer.
void WriteFileDurably(const std::string& path, std::string_view bytes);

// Flushes to the disk the folder that holds path, so that a file just renamed into it
// keeps its name after a power cut. 0, or the system's error number; a file system that
// cannot flush a folder counts as done.
int FlushFolderOf(const std::string& path);

// The folder of path ("." for a bare name); the reason text when it is no folder that can
// be written to, else empty. Checked before long work whose result would go there.
std::string FolderProblem(const std::string& path);

}  // namespace platform
