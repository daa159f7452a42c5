#pragma once
// Files written whole or not at all: the bytes go to a temporary name in the same folder,
// which is renamed over the file once everything is on disk, so a reader never sees a
// half-written file and a failed write leaves an earlier file as it was.
#include <string>
#include <string_view>

namespace platform {

// Writes bytes to path. Raises platform::Error("PATH: REASON"), REASON the system's text
// for what failed (e.g. "No such file or directory").
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same, with the bytes flushed to the disk (fsync) before the rename and the rename
// flushed after it: for files a user keeps, such as a solid sent to a printer, where a
// crash just after the write must not leave an empty file under the name.
void WriteFileDurably(const std::string& path, std::string_view bytes);

// The folder of path ("." for a bare name); the reason text when it is no folder that can
// be written to, else empty. Checked before long work whose result would go there.
std::string FolderProblem(const std::string& path);

}  // namespace platform
