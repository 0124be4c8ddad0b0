// Arbitrary bytes as a palette file of each format and as a colour text: a palette that reads writes bytes
// that read to the same entries and write the same bytes again; a text that reads as a colour has no
// problem text, and the colour goes out and back in through every readable notation.
#include "core/color/NotationEngine.h"
#include "core/history/PaletteFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const PaletteFile::FormatInfo& info : PaletteFile::Formats) {
        const PaletteFile::Contents contents = PaletteFile::Parse(info.format, bytes, 1000);
        check(!contents.failed() || contents.entries.empty());
        if (contents.failed())
            continue;
        const std::string written = PaletteFile::Encode(info.format, contents.entries);
        const PaletteFile::Contents again = PaletteFile::Parse(info.format, written, 1000);
        check(!again.failed() && again.entries.size() == contents.entries.size());
        for (std::size_t i = 0; i < again.entries.size(); ++i)
            check(again.entries[i].color == contents.entries[i].color && !again.entries[i].name.empty());
        check(PaletteFile::Encode(info.format, again.entries) == written);
    }

    const ColorText::ReadResult read = NotationEngine::readColor(bytes);
    check(read.color.has_value() == read.problem.empty());
    if (read.color) {
        for (const NotationEngine::Notation& notation : NotationEngine::notations())
            if (notation.read != nullptr && notation.id != NotationEngine::NotationId::CssName)
                check(NotationEngine::readColor(notation.write(*read.color)).color == read.color);
    }
    return 0;
}
