/*
 * Converts between a colour file and a palette file, in either direction. Both commands run the
 * same course: the words are parsed, help is answered, two operands are required, the palette
 * format is settled, the source is read, and only then is the target written. The helpers that can
 * refuse the line print the message themselves and pass the exit status back through `status`, so
 * a command that gets nullopt just returns it. A source longer than the list is cut with a message
 * and still counts as success.
 */
#include "cli/PaletteCommands.h"

#include "cli/CliCommands.h"
#include "core/history/ColorFile.h"
#include "core/history/PaletteFile.h"
#include "core/util/ConvertError.h"

#include <optional>
#include <string>
#include <vector>

namespace CliCommands {

namespace {

constexpr std::string_view ExportHelp
    = "Usage: chromapick-cli export [--format gpl|ase|css|json] COLOURFILE PALETTEFILE\n"
      "\n"
      "Writes the colours of a colour file (*.zvc), newest first, as a palette file: a GIMP palette\n"
      "(.gpl), an Adobe swatch exchange file (.ase), CSS custom properties (.css) or JSON (.json), by\n"
      "the extension unless --format says. Each colour is named by the nearest CSS colour name.\n";

constexpr std::string_view ImportHelp
    = "Usage: chromapick-cli import [--format gpl|ase|css|json] PALETTEFILE COLOURFILE\n"
      "\n"
      "Writes the colours of a palette file (see 'export --help') as a colour file, as the program\n"
      "imports them: only as many as the list holds, the first ones; standard error says when more\n"
      "were left. A palette file with any fault writes nothing.\n";

// The operands are views into the caller's words and are valid only as long as those are.
struct PaletteLine {
    std::optional<PaletteFile::Format> format;
    std::vector<std::string_view> operands;
    bool help = false;
};

// Returns the status as well as printing, so a caller can report and leave in one statement.
int usage(CliStreams::Diagnostics& err, const std::string& text, std::string_view command)
{
    err.report(text);
    err.writeRaw("Run 'chromapick-cli " + std::string(command) + " --help' for usage.\n");
    return ExitUsage;
}

// Help is only noted, so a bad option after --help is still a usage error, and the number of
// operands is left to the command to check. When --format is repeated, the last one holds.
std::optional<PaletteLine> parseLine(
    std::span<const std::string_view> words, std::string_view command, CliStreams::Diagnostics& err, int& status)
{
    PaletteLine line;
    bool optionsDone = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // An empty word and a lone - count as operands, and after -- so does a name such as
        // -old.gpl.
        if (optionsDone || word.empty() || word[0] != '-' || word == "-") {
            line.operands.push_back(word);
        } else if (word == "--") {
            optionsDone = true;
        } else if (word == "--help" || word == "-h") {
            line.help = true;
        } else if (word == "--format" || word.starts_with("--format=")) {
            if (word == "--format" && i + 1 == words.size()) {
                status = usage(err, "option '--format' needs gpl, ase, css or json", command);
                return std::nullopt;
            }
            // `--format=` is 9 characters long, so --format=css leaves css. The two-word form
            // moves i onto the value, so the loop does not take it for an operand.
            const std::string_view value = word == "--format" ? words[++i] : word.substr(9);
            // The value is looked up as if it were an extension, css as .css, so the option and
            // the file name go through the same lookup.
            line.format = PaletteFile::formatOfFileName("." + std::string(value));
            if (!line.format) {
                status = usage(err, "unknown palette format '" + std::string(value) + "'", command);
                return std::nullopt;
            }
        } else {
            status = usage(err, "unknown option '" + std::string(word) + "'", command);
            return std::nullopt;
        }
    }
    return line;
}

// The palette format of the command: --format, else the extension of the palette file.
std::optional<PaletteFile::Format> paletteFormat(const PaletteLine& line, std::string_view paletteFile,
    std::string_view command, CliStreams::Diagnostics& err, int& status)
{
    // The option comes first, so it overrides the extension and also serves a file name that has
    // no known one.
    if (line.format)
        return line.format;
    if (const auto format = PaletteFile::formatOfFileName(paletteFile))
        return format;
    status = usage(err,
        "'" + std::string(paletteFile) + "' does not end in .gpl, .ase, .css or .json; say which with --format",
        command);
    return std::nullopt;
}

} // namespace

int ExportCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err)
{
    int status = ExitOk;
    const auto line = parseLine(words, "export", err, status);
    if (!line)
        return status;
    if (line->help) {
        out.write(ExportHelp);
        return ExitOk;
    }
    // Checked after help, so that --help works without operands.
    if (line->operands.size() != 2)
        return usage(err, "export needs a COLOURFILE and a PALETTEFILE", "export");
    // The palette is the second operand here but the first in ImportCommand; only its name may
    // decide the format.
    const auto format = paletteFormat(*line, line->operands[1], "export", err, status);
    if (!format)
        return status;

    const ColorFile::Contents contents = ColorFile::Read(std::string(line->operands[0]));
    // Leaving before Write keeps an existing palette file as it was when the colour file cannot be
    // read.
    if (contents.failure != ColorFile::Contents::Failure::None) {
        err.reportInputError(contents.errorText);
        return ExitFailure;
    }
    if (contents.linesLeft)
        err.report("the colour file holds more lines than the list; only the newest "
            + std::to_string(contents.colors.size()) + " were exported");
    // Write signals failure by throwing, while Read returns it in its contents; only FileError is
    // turned into an exit status here.
    try {
        PaletteFile::Write(std::string(line->operands[1]), *format, PaletteFile::namedByNearestCss(contents.colors));
    } catch (const Chromapick::FileError& error) {
        err.report("cannot write '" + std::string(line->operands[1]) + "': " + error.what());
        return ExitFailure;
    }
    return ExitOk;
}

int ImportCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err)
{
    int status = ExitOk;
    const auto line = parseLine(words, "import", err, status);
    if (!line)
        return status;
    if (line->help) {
        out.write(ImportHelp);
        return ExitOk;
    }
    if (line->operands.size() != 2)
        return usage(err, "import needs a PALETTEFILE and a COLOURFILE", "import");
    const auto format = paletteFormat(*line, line->operands[0], "import", err, status);
    if (!format)
        return status;

    const PaletteFile::Contents contents = PaletteFile::Read(std::string(line->operands[0]), *format);
    // Checked before the entries are used, so no part of a faulty palette reaches the colour file.
    if (contents.failed()) {
        err.reportInputError(contents.errorText);
        return ExitFailure;
    }
    if (contents.entriesLeft)
        err.report("the palette holds more colours than the list; only the first "
            + std::to_string(contents.entries.size()) + " were imported");
    // The colour file is given bare colours: the entries' names are dropped and their order is
    // kept.
    std::vector<ExColor::TColor> colors;
    for (const PaletteFile::Entry& entry : contents.entries)
        colors.push_back(entry.color);
    try {
        ColorFile::Write(std::string(line->operands[1]), colors);
    } catch (const Chromapick::FileError& error) {
        err.report("cannot write '" + std::string(line->operands[1]) + "': " + error.what());
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace CliCommands
