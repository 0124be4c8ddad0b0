#pragma once

#include <string>
#include <string_view>

namespace Chromapick {

// Replaces the contents of a file safely: the bytes go to a temporary file in the same folder, are
// synced, and the temporary file is renamed over the target, so a failed write leaves the old file
// whole. A symbolic link is followed to its final target, which is created when missing (the link
// stays a link); the old file's permissions are kept, and a file that its mode keeps this user from
// writing is refused (EACCES) as an in-place write would be. Temporary files that an earlier, killed
// writer left beside the target are removed first. A FIFO or a device is written in place and kept.
// Returns 0, or the errno of the step that failed (the temporary file is then removed).
int replaceFileContents(const std::string& fileName, std::string_view bytes);

// The name of the temporary file that process `pid` uses for `target` on its `attempt`-th try.
std::string replacementFileName(const std::string& target, long pid, int attempt);

} // namespace Chromapick
