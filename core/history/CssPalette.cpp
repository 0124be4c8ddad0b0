#include "core/history/CssPalette.h"

#include "core/color/NotationEngine.h"
#include "core/history/PaletteFormatRules.h"
#include "core/util/AsciiText.h"

#include <algorithm>
#include <vector>

namespace PaletteFile::CssPalette {

using namespace FormatRules;

namespace {

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || static_cast<unsigned char>(c) >= 0x80;
}

std::string propertyName(const Entry& entry)
{
    std::string name = oneLineName(entry.name);
    for (char& c : name)
        if (!isNameByte(c))
            c = '-';
    return nameOrNearest(entry, name);
}

} // namespace

std::string encode(std::span<const Entry> entries)
{
    std::string out = ":root {\n";
    std::vector<std::string> used;
    for (const Entry& entry : entries) {
        const std::string base = propertyName(entry);
        std::string name = base;
        for (int n = 2; std::find(used.begin(), used.end(), name) != used.end(); ++n)
            name = base + "-" + std::to_string(n);
        used.push_back(name);
        out += "  --" + name + ": " + ExColor::ColorToHTML(entry.color) + ";\n";
    }
    out += "}\n";
    return out;
}

void parse(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes.compare(i, 2, "/*") == 0) {
            const std::size_t close = bytes.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw BadFile { "a comment that begins at byte " + std::to_string(i) + " never ends" };
            i = close + 2;
            continue;
        }
        if (bytes.compare(i, 2, "--") != 0) {
            ++i;
            continue;
        }
        std::size_t end = i + 2;
        while (end < bytes.size() && isNameByte(bytes[end]))
            ++end;
        const std::string name(bytes.substr(i + 2, end - i - 2));
        std::size_t colon = end;
        while (colon < bytes.size() && (Chromapick::isBlank(bytes[colon]) || bytes[colon] == '\n'))
            ++colon;
        if (name.empty() || colon == bytes.size() || bytes[colon] != ':') {
            i = end;
            continue;
        }
        const std::size_t valueEnd = bytes.find_first_of(";}", colon + 1);
        if (valueEnd == std::string_view::npos)
            throw BadFile { "the value of --" + name + " does not end in ';'" };
        std::string_view value = bytes.substr(colon + 1, valueEnd - colon - 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.remove_suffix(1);
        const ColorText::ReadResult read = NotationEngine::readColor(value);
        if (!read.color)
            throw BadFile { "--" + name + ": '" + std::string(Chromapick::trimmedBlanks(value))
                + "' is not a colour: " + read.problem };
        addEntry(contents, capacity, *read.color, name);
        i = valueEnd + 1;
    }
}

} // namespace PaletteFile::CssPalette
