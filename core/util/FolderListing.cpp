/*
 * Reads a folder in one pass, asking for the type of each entry through the open directory, then
 * sorts the result so that the order does not depend on the file system.
 */
#include "core/util/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Chromapick {

std::vector<FolderEntry> listFolder(const std::string& folder, int& error)
{
    std::vector<FolderEntry> entries;
    error = 0;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        error = errno;
        return entries;
    }
    const int descriptor = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info { };
        // Flags of 0 follow links, so a link to a folder counts as one; a dangling link fails here
        // and is listed as no folder.
        const bool isFolder = ::fstatat(descriptor, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        entries.push_back({ name, isFolder });
    }
    ::closedir(directory);
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.isFolder != b.isFolder ? a.isFolder : a.name < b.name;
    });
    return entries;
}

} // namespace Chromapick
