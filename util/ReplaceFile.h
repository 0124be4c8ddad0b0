#pragma once

#include <string>
#include <string_view>

namespace Chromapick {

// Replaces the contents of a file safely: the bytes go to a temporary file in the same folder, are
// synced, and the temporary file is renamed over the target, so a failed write leaves the old file
// whole. A symbolic link is followed (the link stays a link) and the old file's permissions are kept.
// Returns 0, or the errno of the step that failed (the temporary file is then removed).
int ReplaceFileContents(const std::string& fileName, std::string_view bytes);

} // namespace Chromapick
