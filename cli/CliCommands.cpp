/*
 * Runs one command of the command-line tool and gives its exit status. Run wraps the C streams,
 * runCommand picks the command by the first word, and the commands written here parse the
 * remaining words with parseCommandLine. They gather results in a string and hand it to Output,
 * while problems go to Diagnostics. Bad usage ends a command before it prints any result; bad
 * input is reported and turns the status into ExitFailure. Run flushes last, because only then is
 * it known whether the output was written.
 */
#include "cli/CliCommands.h"

#include "cli/AccessibilityText.h"
#include "cli/CliStreams.h"
#include "cli/NotationTarget.h"
#include "cli/PaletteCommands.h"
#include "cli/PickCommand.h"
#include "core/color/ExColor.h"
#include "core/color/NotationEngine.h"
#include "core/history/ColorFile.h"
#include "core/palettes/PaletteTables.h"
#include "core/program/Version.h"
#include "core/util/AsciiText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace CliCommands {

namespace {

// Lists the same eight commands that runCommand compares against, so a new command needs an entry
// in both places.
constexpr std::string_view MainHelp = "Usage: chromapick-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
                                      "\n"
                                      "Colour notations, standard palettes and colour files from the command line.\n"
                                      "\n"
                                      "Commands:\n"
                                      "  convert   write colours in one or all notations\n"
                                      "  palette   list the cells of a standard palette\n"
                                      "  read      list the colours of a colour file (*.zvc)\n"
                                      "  export    write a colour file as a palette file (.gpl, .ase, .css, .json)\n"
                                      "  import    write a palette file as a colour file\n"
                                      "  pick      print the colour of the pixel that a click chooses (X11, Wayland)\n"
                                      "  contrast  print the WCAG 2.x contrast of two colours and its verdicts\n"
                                      "  name      print the nearest named colour and its CIEDE2000 distance\n"
                                      "\n"
                                      "Options:\n"
                                      "  -h, --help  print this help and exit\n"
                                      "  --version   print the version and exit\n"
                                      "\n"
                                      "Run 'chromapick-cli COMMAND --help' for the options of a command.\n"
                                      "Exit status: 0 done, 1 some input did not convert or read or the output\n"
                                      "could not be written, 2 bad usage.\n";

// A function and not a constant like the other help texts, because notationNames supplies the list
// in the middle at run time.
std::string convertHelp()
{
    return "Usage: chromapick-cli convert [--to NOTATION|all] [--simulate KIND] [COLOUR ...]\n"
           "\n"
           "Writes each COLOUR argument, or each line of standard input when there is none, in the\n"
           "notation (any case):\n"
        + notationNames("  ")
        + "or all six of rgb to hsv separated by tabs in that order (the default). A colour is read\n"
          "in any of these notations but hslwin and hsv, which are rounded; name writes the nearest\n"
          "CSS colour name. A line that does not convert is reported on standard error and the next\n"
          "line follows; the exit status is then 1. After 100 such reports the rest are counted.\n"
          "--simulate KIND writes each colour as seen with protanopia, deuteranopia, tritanopia or\n"
          "achromatopsia (none: as it is).\n";
}

constexpr std::string_view ContrastHelp
    = "Usage: chromapick-cli contrast TEXT BACKGROUND\n"
      "\n"
      "Prints the WCAG 2.x contrast ratio of two colours, cut to two decimals, and whether it passes\n"
      "AA and AAA for normal and large text. Colours as 'convert --help' reads them.\n";

constexpr std::string_view NameHelp
    = "Usage: chromapick-cli name COLOUR ...\n"
      "\n"
      "Prints each colour as #RRGGBB, a tab, the nearest of the 140 named colours, a tab,\n"
      "and its CIEDE2000 distance, or 'exact' for the named colour itself.\n";

// The four names are written out here and again in paletteCommand's error text, while the lookup
// uses cliName from the palette table; a new palette concerns all three.
constexpr std::string_view PaletteHelp = "Usage: chromapick-cli palette web|basic|named|system\n"
                                         "\n"
                                         "Prints the cells of a standard palette in display order, one per line:\n"
                                         "R,G,B, a tab, the hint.\n";

constexpr std::string_view ReadHelp
    = "Usage: chromapick-cli read FILE [--to NOTATION]\n"
      "\n"
      "Reads a colour file as the program opens it and prints one row per entry, newest first, in\n"
      "the notation (default rgb; see 'convert --help'). On a bad line the entries read so far are\n"
      "printed, then the error; the exit status is then 1. Only the newest lines that fit the list\n"
      "are loaded; when older lines were left, standard error says so.\n";

// A line longer than this cannot be a colour; it is reported without being kept in memory.
constexpr std::size_t MaxLineLength = 4096;

using CliStreams::Diagnostics;
using CliStreams::Output;

// Returns ExitUsage so that a caller can report and leave in one statement. With the command
// "read" the hint is "Run 'chromapick-cli read --help' for usage."; with an empty command it is
// "Run 'chromapick-cli --help' for usage."
int usageError(Diagnostics& err, std::string_view text, std::string_view command)
{
    err.report(text);
    std::string hint = "Run 'chromapick-cli";
    if (!command.empty()) {
        hint += ' ';
        hint += command;
    }
    hint += " --help' for usage.\n";
    err.writeRaw(hint);
    return ExitUsage;
}

bool isHelp(std::string_view word)
{
    return word == "--help" || word == "-h";
}

// Words of one command after option parsing.
struct CommandLine {
    // Empty when --to was not given, so that each command can choose its own default: convert and
    // read differ in it.
    std::optional<NotationTarget> target;
    VisionSimulation::VisionKind vision = VisionSimulation::VisionKind::Normal;
    // Views of the caller's words, not copies; the argument text has to outlive this struct.
    std::vector<std::string_view> operands;
    bool help = false;
};

// Accepts --to NOTATION, --to=NOTATION, --help and "--"; anything else that starts with "-" is an
// unknown option. Returns nullopt after reporting a usage error.
std::optional<CommandLine> parseCommandLine(
    std::span<const std::string_view> words, std::string_view command, bool acceptsTo, Diagnostics& err, int& status)
{
    // status is written only together with a nullopt result; on success it keeps the value that
    // the caller gave it.
    CommandLine line;
    bool optionsDone = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // An empty word and a lone "-" count as operands, and so does everything after "--": in
        // "name -- --to" the operand is "--to".
        if (optionsDone || word.empty() || word[0] != '-' || word == "-") {
            line.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            // The first "--" is dropped; a second one is an operand, because the test above then
            // catches it.
            optionsDone = true;
        } else if (isHelp(word)) {
            // Parsing goes on after the help option, so an unknown option later in the line still
            // ends in a usage error instead of the help text.
            line.help = true;
        } else if (acceptsTo && (word == "--to" || word.starts_with("--to="))) {
            std::string_view value;
            if (word == "--to") {
                // Without this test the read of words[++i] below would run past the end when --to
                // is the last word.
                if (i + 1 == words.size()) {
                    status = usageError(err, "option '--to' needs a notation", command);
                    return std::nullopt;
                }
                // The next word is taken as the value whatever it looks like, even when it starts
                // with "-"; advancing i keeps it from being parsed again.
                value = words[++i];
            } else {
                // Skips the five characters of "--to=", so "--to=rgb" leaves "rgb".
                value = word.substr(5);
            }
            // Each --to replaces the one before, so the last one given counts.
            line.target = parseNotationTarget(value);
            if (!line.target) {
                status = usageError(err, "unknown notation '" + std::string(value) + "'", command);
                return std::nullopt;
            }
        } else if (command == "convert" && (word == "--simulate" || word.starts_with("--simulate="))) {
            if (word == "--simulate" && i + 1 == words.size()) {
                status = usageError(err, "option '--simulate' needs a kind", command);
                return std::nullopt;
            }
            // The second form skips the eleven characters of "--simulate="; the first takes the
            // next word, which the test above has shown to exist.
            const std::string_view value = word == "--simulate" ? words[++i] : word.substr(11);
            const auto vision = VisionSimulation::visionKindOfCliName(value);
            if (!vision) {
                status = usageError(err, "unknown vision '" + std::string(value) + "'", command);
                return std::nullopt;
            }
            line.vision = *vision;
        } else {
            // Options that the command does not take end here too: --to for palette, contrast and
            // name, and --simulate for all but convert.
            status = usageError(err, "unknown option '" + std::string(word) + "'", command);
            return std::nullopt;
        }
    }
    return line;
}

// Converts one text into `out` with its line break; the empty text gives an empty line. A text that is
// no colour is reported instead. Returns success.
bool convertText(
    std::string_view text, const NotationTarget& target, std::string& out, Diagnostics& err, std::string_view where)
{
    // An empty text skips the conversion but still gets its line break, so blank input lines stay
    // blank in the output. A text that fails adds nothing to out, not even an empty line.
    if (!text.empty()) {
        const ColorText::ReadResult read = NotationEngine::readColor(text);
        if (!read.color) {
            std::string message(where);
            message.append("'").append(text).append("' is not a colour: ").append(read.problem);
            err.reportInputError(message);
            return false;
        }
        appendInTarget(*read.color, target, out);
    }
    out += '\n';
    return true;
}

// Converts the stream line by line with bounded memory: input comes in chunks, an unfinished line
// is carried over in `line`, and results are written whenever about a chunk's worth has gathered.
int convertStream(const NotationTarget& target, std::FILE* in, Output& out, Diagnostics& err)
{
    // 65536 bytes; the size also serves as the threshold at which finishLine writes the output.
    std::array<char, 1 << 16> chunk;
    std::string line;
    std::string output;
    bool lineTooLong = false;
    bool failed = false;
    std::size_t lineNumber = 0;

    // False once the output has failed: reading more would only be thrown away.
    auto finishLine = [&] {
        // Blank, overlong and failed lines count as well, so the number in a report is the line's
        // place in the input.
        ++lineNumber;
        // Input with CR LF line ends would otherwise leave a carriage return in the colour text.
        // Only one is removed, and it has already counted towards MaxLineLength.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (lineTooLong) {
            err.reportInputError(where + "line too long to be a colour");
            failed = true;
        } else if (!convertText(line, target, output, err, where)) {
            failed = true;
        }
        // Both are reset whatever became of the line; a leftover flag would reject the next line
        // too.
        line.clear();
        lineTooLong = false;
        // Below 65536 bytes nothing is written yet, and true tells the loop to go on; the
        // remainder is written after the loop.
        if (output.size() < chunk.size())
            return true;
        const bool written = out.write(output);
        output.clear();
        return written;
    };

    for (;;) {
        // fread need not set errno on failure; clearing it keeps an older error out of the
        // message, and EIO stands in when none was set.
        errno = 0;
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        // A count smaller than the chunk is no end of input; only 0 ends the loop, either at the
        // end or on an error. What was read before an error is still converted.
        if (got == 0) {
            if (std::ferror(in)) {
                err.report(std::string("cannot read standard input: ") + std::strerror(errno != 0 ? errno : EIO));
                failed = true;
            }
            break;
        }
        std::string_view rest(chunk.data(), got);
        while (!rest.empty()) {
            const std::size_t newline = rest.find('\n');
            // When there is no line break, newline is npos and substr gives all that is left of
            // the chunk.
            const std::string_view piece = rest.substr(0, newline);
            if (!lineTooLong) {
                // The limit covers the whole line across chunks: with 4000 characters held and a
                // piece of 200, 4200 exceeds 4096, so the piece is dropped and later pieces of
                // that line are skipped.
                if (line.size() + piece.size() > MaxLineLength)
                    lineTooLong = true;
                else
                    line.append(piece);
            }
            // The line goes on in the next chunk, so it stays in `line` unfinished.
            if (newline == std::string_view::npos)
                break;
            // Left without a message here; Run reports the output error after its flush.
            if (!finishLine())
                return ExitFailure;
            rest.remove_prefix(newline + 1);
        }
    }
    // Finishes a last line that has no line break. Input that ends in one leaves `line` empty and
    // adds no extra line. The flag is tested too, because a line whose first piece was already too
    // long leaves `line` empty.
    if (!line.empty() || lineTooLong)
        finishLine();
    out.write(output);
    return failed ? ExitFailure : ExitOk;
}

int convertCommand(std::span<const std::string_view> words, std::FILE* in, Output& out, Diagnostics& err)
{
    int status = ExitOk;
    const auto line = parseCommandLine(words, "convert", true, err, status);
    if (!line)
        return status;
    // Tested before the operands, so help never waits for standard input.
    if (line->help) {
        out.write(convertHelp());
        return ExitOk;
    }
    // Without --to every notation is written; readCommand starts from a plain NotationTarget
    // instead.
    NotationTarget target = line->target.value_or(NotationTarget { true });
    // Set after the target is chosen, so --simulate also applies to the default target and may
    // stand before or after --to.
    target.vision = line->vision;
    if (line->operands.empty())
        return convertStream(target, in, out, err);

    std::string output;
    bool failed = false;
    // A bad operand does not stop the rest: with three operands and the second bad, two lines are
    // printed and the status is ExitFailure.
    for (const std::string_view operand : line->operands) {
        if (!convertText(operand, target, output, err, ""))
            failed = true;
    }
    out.write(output);
    return failed ? ExitFailure : ExitOk;
}

int paletteCommand(std::span<const std::string_view> words, Output& out, Diagnostics& err)
{
    int status = ExitOk;
    const auto line = parseCommandLine(words, "palette", false, err, status);
    if (!line)
        return status;
    if (line->help) {
        out.write(PaletteHelp);
        return ExitOk;
    }
    if (line->operands.size() != 1)
        return usageError(err, "palette needs one of web, basic, named, system", "palette");
    // The name is compared exactly, so upper and lower case matter here.
    const auto found = std::find_if(PaletteTables::Palettes.begin(), PaletteTables::Palettes.end(),
        [&](const PaletteTables::PaletteInfo& info) { return info.cliName == line->operands[0]; });
    if (found == PaletteTables::Palettes.end())
        return usageError(err, "unknown palette '" + std::string(line->operands[0]) + "'", "palette");

    std::string output;
    for (const auto& cell : PaletteTables::paletteCells(found->palette)) {
        output += ExColor::ColorToRgbText(cell.Color);
        output += '\t';
        output += cell.Hint;
        output += '\n';
    }
    out.write(output);
    return ExitOk;
}

int readCommand(std::span<const std::string_view> words, Output& out, Diagnostics& err)
{
    int status = ExitOk;
    const auto line = parseCommandLine(words, "read", true, err, status);
    if (!line)
        return status;
    if (line->help) {
        out.write(ReadHelp);
        return ExitOk;
    }
    if (line->operands.size() != 1)
        return usageError(err, "read needs one FILE", "read");
    const NotationTarget target = line->target.value_or(NotationTarget {});

    // A failed read still gives the colours read before the failure; they are printed first, and
    // the failure is looked at only afterwards.
    const auto contents = ColorFile::Read(std::string(line->operands[0]));
    std::string output;
    for (const ExColor::TColor color : contents.colors) {
        appendInTarget(color, target, output);
        output += '\n';
    }
    out.write(output);
    // Lines left out are a notice and no failure: the status stays ExitOk unless the test below
    // finds an error as well.
    if (contents.linesLeft)
        err.report("the file holds more lines than the list; only the newest " + std::to_string(contents.colors.size())
            + " were loaded");
    if (contents.failure != ColorFile::Contents::Failure::None) {
        err.reportInputError(contents.errorText);
        return ExitFailure;
    }
    return ExitOk;
}

// Reads every operand as a colour, reporting those that are none; nullopt when any was not.
std::optional<std::vector<ExColor::TColor>> readColorOperands(
    std::span<const std::string_view> operands, Diagnostics& err)
{
    // Goes through all operands before giving up, so one run reports every bad one.
    std::vector<ExColor::TColor> colors;
    for (const std::string_view operand : operands) {
        const ColorText::ReadResult read = NotationEngine::readColor(operand);
        if (read.color)
            colors.push_back(*read.color);
        else
            err.reportInputError("'" + std::string(operand) + "' is not a colour: " + read.problem);
    }
    // Each good operand adds exactly one colour, so a shorter list means a failure: three operands
    // with one bad give two colours.
    if (colors.size() != operands.size())
        return std::nullopt;
    return colors;
}

// contrast TEXT BACKGROUND and name COLOUR ...: one line per result.
int accessibilityCommand(
    std::span<const std::string_view> words, std::string_view command, Output& out, Diagnostics& err)
{
    int status = ExitOk;
    const auto line = parseCommandLine(words, command, false, err, status);
    if (!line)
        return status;
    // runCommand sends only "contrast" and "name" here, so anything that is not contrast is
    // treated as name.
    const bool contrast = command == "contrast";
    if (line->help) {
        out.write(contrast ? ContrastHelp : NameHelp);
        return ExitOk;
    }
    if (contrast ? line->operands.size() != 2 : line->operands.empty())
        return usageError(err, contrast ? "contrast needs two colours" : "name needs a colour", command);
    const auto colors = readColorOperands(line->operands, err);
    // Unlike convert, one bad operand suppresses all results, because a contrast needs both
    // colours and name shares this path.
    if (!colors)
        return ExitFailure;
    std::string output;
    // Both indexes exist: the operand count was checked above, and readColorOperands gives one
    // colour per operand in the same order, so text comes first and background second.
    if (contrast)
        output = contrastLine((*colors)[0], (*colors)[1]) + '\n';
    else
        for (const ExColor::TColor color : *colors)
            output += nearestNameLine(color) + '\n';
    out.write(output);
    return ExitOk;
}

int runCommand(std::span<const std::string_view> arguments, std::FILE* in, Output& out, Diagnostics& err)
{
    // A call without a command gets the help on the error stream and ExitUsage, while --help
    // writes the same text to the output and succeeds.
    if (arguments.empty()) {
        err.writeRaw(MainHelp);
        return ExitUsage;
    }
    const std::string_view command = arguments[0];
    const auto rest = arguments.subspan(1);
    // Covers only the first word; a help option after a command is left to that command. Words
    // that follow --help or --version here are ignored.
    if (isHelp(command)) {
        out.write(MainHelp);
        return ExitOk;
    }
    if (command == "--version") {
        out.write("chromapick-cli " + Version::BuildVersionText() + "\n");
        return ExitOk;
    }
    // Only convert is given the input stream; the other commands work from their words.
    if (command == "convert")
        return convertCommand(rest, in, out, err);
    if (command == "palette")
        return paletteCommand(rest, out, err);
    if (command == "read")
        return readCommand(rest, out, err);
    if (command == "export")
        return ExportCommand(rest, out, err);
    if (command == "import")
        return ImportCommand(rest, out, err);
    if (command == "pick")
        return PickCommand(rest, out, err);
    if (command == "contrast" || command == "name")
        return accessibilityCommand(rest, command, out, err);
    // A first word with a dash that was not matched above is reported as an option and not as a
    // command; the empty command name makes the hint point to the main help.
    if (command.starts_with("-"))
        return usageError(err, "unknown option '" + std::string(command) + "'", "");
    return usageError(err, "unknown command '" + std::string(command) + "'", "");
}

} // namespace

int Run(std::span<const std::string_view> arguments, std::FILE* in, std::FILE* out, std::FILE* err)
{
    Output output(out);
    Diagnostics diagnostics(err);
    const int status = runCommand(arguments, in, output, diagnostics);
    // Comes after the command, when no more input errors can be reported, and before a possible
    // output error, which is thus the last message.
    diagnostics.finish();
    // A failed flush overrides whatever the command returned: a convert that ended with ExitOk
    // still gives ExitFailure when its output could not be written, for example on a full disk.
    if (!output.flush()) {
        diagnostics.report(std::string("cannot write to standard output: ") + std::strerror(output.error()));
        return ExitFailure;
    }
    return status;
}

} // namespace CliCommands
