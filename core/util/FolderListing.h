#pragma once

#include <string>
#include <vector>

namespace Chromapick {

struct FolderEntry {
    std::string name; // the bytes of the name, UTF-8 or not
    bool isFolder = false; // a folder, or a link to one
};

// The entries of `folder` but "." and "..", folders first, each group sorted by its bytes. Empty, with
// `error` set to the errno, when the folder cannot be read; `error` is 0 otherwise.
std::vector<FolderEntry> listFolder(const std::string& folder, int& error);

} // namespace Chromapick
