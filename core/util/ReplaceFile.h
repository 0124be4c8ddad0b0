#pragma once

#include <string>
#include <string_view>

namespace Chromapick {

// Replaces the contents of a file safely: the bytes go to a temporary file in the same folder, are
// synced, and the temporary file is renamed over the target, so a failed write leaves the old file
// whole. Symbolic links are followed as the kernel's protection for shared folders allows (in a sticky
// folder that everyone may write, only a link of this user's or of the folder's owner; others give
// EACCES) to their final target, which is created when missing (the link stays a link); each part of
// the name is looked at once, through the folder already reached. The old file's permissions are kept,
// and a file that its mode keeps this user from writing is refused (EACCES) as an in-place write would
// be. A writable file in a folder that takes no new file is rewritten in place, cut to length only once
// the new bytes are in. This user's temporary files that killed writers left in the folder are removed
// first. A FIFO or a device is written in place and kept.
// Returns 0, or the errno of the step that failed (the temporary file is then removed).
int replaceFileContents(const std::string& fileName, std::string_view bytes);

// The name of the temporary file that process `pid` uses for `target` on its `attempt`-th try.
std::string replacementFileName(const std::string& target, long pid, int attempt);

} // namespace Chromapick
