/*
 * Checks the conversion of file names between raw bytes and UTF-16, and the folder listing that
 * reports names as bytes. A name that is not valid UTF-8 must survive the trip to UTF-16 and back
 * unchanged, while its display form shows one U+FFFD for each byte that cannot be decoded.
 */
#include "core/util/FileNameText.h"
#include "core/util/FolderListing.h"
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Chromapick::fileNameForDisplay;
using Chromapick::fileNameFromUtf16;
using Chromapick::fileNameToUtf16;

TEST(FileNameText, EveryNameComesBackByteForByte)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string shown;
    };
    // Replacement characters are counted per byte, not per sequence: ED B2 80 would decode to the
    // surrogate U+DC80, which UTF-8 forbids, so it shows as three.
    const Case cases[] = {
        { "empty", "", u"" },
        { "ASCII with a quote", "my\"quote.zvc", u"my\"quote.zvc" },
        { "Chinese", "颜色.zvc", u"颜色.zvc" },
        { "outside the basic plane", "\xF0\x9F\x8E\xA8", u"\U0001F3A8" },
        { "Latin-1", "caf\xE9.zvc", u"caf\uFFFD.zvc" },
        { "lone continuation and 0xFF", "\x80\xFF", u"\uFFFD\uFFFD" },
        { "overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD" },
        { "encoded surrogate", "\xED\xB2\x80", u"\uFFFD\uFFFD\uFFFD" },
        { "cut-off sequence", "\xE4\xB8", u"\uFFFD\uFFFD" },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text = fileNameToUtf16(c.bytes);
        EXPECT_EQ(fileNameFromUtf16(text), c.bytes);
        EXPECT_EQ(fileNameForDisplay(text), c.shown);
    }
    // A typed lone surrogate that stands for no byte cannot become one.
    EXPECT_EQ(fileNameFromUtf16(u"a\xD800"
                                u"b"),
        "a\xEF\xBF\xBD"
        "b");
}

TEST(FolderListing, FoldersFirstByBytesAndAnUnreadableFolderSaysWhy)
{
    TestSupport::TemporaryFolder folder;
    TestSupport::WriteBytes(folder / "b.zvc", "");
    TestSupport::WriteBytes(folder / "caf\xE9.zvc", "");
    TestSupport::WriteBytes(folder / ".hidden", "");
    std::filesystem::create_directory(folder / "z");
    // The link must be listed as a folder because its target is one.
    std::filesystem::create_directory_symlink(folder / "z", folder / "a-link");

    // Starting at -1 makes the later 0 prove that the call set it.
    int error = -1;
    std::vector<std::string> names;
    for (const auto& entry : Chromapick::listFolder(folder.path().string(), error))
        names.push_back(entry.name + (entry.isFolder ? "/" : ""));
    EXPECT_EQ(error, 0);
    // Files follow in byte order: '.' is 2E, 'b' 62 and 'c' 63.
    EXPECT_EQ(names, (std::vector<std::string> { "a-link/", "z/", ".hidden", "b.zvc", "caf\xE9.zvc" }));

    EXPECT_TRUE(Chromapick::listFolder((folder / "missing").string(), error).empty());
    EXPECT_EQ(error, ENOENT);
}
