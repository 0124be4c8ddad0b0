/*
 * Implements the pick command, from its words on the command line to an exit status. The words
 * become a PickOptions. The colour then comes either from the desktop's colour picker, when the
 * services provide one, or from a pointer pick whose square of pixels is read and averaged. Its
 * text is written and flushed to the output first, and goes on the clipboard only after that. The
 * clipboard owner has to keep running to serve the text, so the command either stays itself or
 * forks a child that reports back through a pipe. Display access goes through the factories in
 * PickServices, so the same flow runs on whichever implementations are passed in.
 */
#include "cli/PickCommand.h"

#include "cli/CliCommands.h"
#include "cli/CliStreams.h"
#include "cli/NotationTarget.h"
#include "core/color/AreaAverage.h"
#include "core/color/ExColor.h"
#include "core/settings/IniFile.h"
#include "core/settings/PickerSettings.h"
#include "platform/DisplaySession.h"
#include "platform/PortalCastScreen.h"
#include "platform/PortalColorPick.h"
#include "platform/X11ClipboardOwner.h"
#include "platform/X11PointerPick.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace CliCommands {

namespace {

// The range of --average and the exit statuses are spelled out in this text, so a change to
// LargestAverage or to the Exit constants has to be made here too.
constexpr std::string_view PickHelp
    = "Usage: chromapick-cli pick [--to NOTATION|all] [--average N] [--copy [--foreground]]\n"
      "\n"
      "Grabs the pointer with a crosshair cursor; a left click prints the colour of the pixel under\n"
      "it in the notation (default rgb; see 'convert --help'), Enter or Space the one under the pointer.\n"
      "The arrow keys move the pointer by one pixel, with Shift by ten. Escape or a right click cancels.\n"
      "  --average N   the mean of the N x N pixels around the clicked one (N odd, 1 to 255; pixels\n"
      "                beyond the screen's edge are left out)\n"
      "  --copy        also put the text on the clipboard; a background process keeps it there\n"
      "                until another program takes the clipboard over\n"
      "  --foreground  with --copy: the command itself stays until then\n"
      "Under Wayland the desktop's own colour picker takes the click (through its portal); --average\n"
      "reads the pixels around it from the desktop's screen cast, which may ask once for leave.\n"
      "The clipboard needs an X11 display (XWayland). Exit status: 0 picked, 1 cancelled, "
      "2 bad usage, 3 no display, the\n"
      "pointer or keyboard held by another program, or the screen or clipboard unavailable.\n";

// The message for a bad --average in parseOptions repeats this number as text.
constexpr int LargestAverage = 255;

struct PickOptions {
    NotationTarget target;
    // 1 means the clicked pixel alone; the desktop pick then needs no screen cast.
    int average = 1;
    bool copy = false;
    bool foreground = false;
    bool help = false;
};

// Returns the status so that a caller can report and set it in one statement. The hint is written
// raw because report() escapes control bytes and would show its line break as \x0A.
int usageError(CliStreams::Diagnostics& err, std::string_view text)
{
    err.report(text);
    err.writeRaw("Run 'chromapick-cli pick --help' for usage.\n");
    return ExitUsage;
}

// Plain decimal digits only: no sign, blank or base prefix.
std::optional<int> parseSide(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars itself refuses a leading blank or plus but accepts a minus, hence the separate
    // test. Comparing `end` refuses trailing text: "5px" parses as 5 but stops at the p. A number
    // too large for int comes back as an error.
    if (text.empty() || text[0] == '-' || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // Only an odd side has a middle pixel: 5 is the clicked one with two on either side, while 4
    // could not be centred on it.
    if (value < 1 || value > LargestAverage || value % 2 == 0)
        return std::nullopt;
    return value;
}

// Takes the value of `--name VALUE` or `--name=VALUE`; nullopt when `word` is not that option.
std::optional<std::string_view> optionValue(
    std::span<const std::string_view> words, std::size_t& i, std::string_view name, bool& missing)
{
    const std::string_view word = words[i];
    // The character after the name must be '=', so "--to=hex" yields "hex" while "--tohex" is not
    // taken for --to. "--to=" yields an empty value and does not count as missing.
    if (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=')
        return word.substr(name.size() + 1);
    if (word != name)
        return std::nullopt;
    // The name was the last word. An empty value is returned rather than nullopt, so that the
    // caller enters this option's branch and finds `missing` set there.
    if (i + 1 == words.size()) {
        missing = true;
        return std::string_view();
    }
    // Moves the caller's index onto the value, so the loop does not read it again as an option.
    // The next word is taken whatever it looks like: in "--to --copy", "--copy" is looked up as a
    // notation.
    return words[++i];
}

// Turns the words into options. Each nullopt comes with a message already reported and `status`
// set, so the caller only has to return that status. When an option is repeated, the last one
// counts. Words after --help are still checked, so a bad one there ends in a usage error.
std::optional<PickOptions> parseOptions(
    std::span<const std::string_view> words, CliStreams::Diagnostics& err, int& status)
{
    PickOptions options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        bool missing = false;
        if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--copy") {
            options.copy = true;
        } else if (word == "--foreground") {
            options.foreground = true;
        } else if (const auto notation = optionValue(words, i, "--to", missing)) {
            if (missing) {
                status = usageError(err, "option '--to' needs a notation");
                return std::nullopt;
            }
            const std::optional<NotationTarget> target = parseNotationTarget(*notation);
            if (!target) {
                status = usageError(err, "unknown notation '" + std::string(*notation) + "'");
                return std::nullopt;
            }
            options.target = *target;
        } else if (const auto side = optionValue(words, i, "--average", missing)) {
            const auto parsed = missing ? std::nullopt : parseSide(*side);
            if (!parsed) {
                status = usageError(err, "option '--average' needs an odd number from 1 to 255");
                return std::nullopt;
            }
            options.average = *parsed;
        } else if (word.starts_with("-")) {
            status = usageError(err, "unknown option '" + std::string(word) + "'");
            return std::nullopt;
        } else {
            status = usageError(err, "pick takes no operands ('" + std::string(word) + "')");
            return std::nullopt;
        }
    }
    // Checked after the loop so that --foreground may come before or after --copy.
    if (options.foreground && !options.copy) {
        status = usageError(err, "option '--foreground' goes with '--copy'");
        return std::nullopt;
    }
    return options;
}

// The mean of the side x side square centred on (x, y), over the pixels that lie on the screen; nullopt when
// the screen cannot be read.
std::optional<ExColor::TColor> averageAround(Platform::PointerPick& pointer, int x, int y, int side)
{
    const std::optional<Platform::PointerPick::Size> screen = pointer.screenSize();
    if (!screen)
        return std::nullopt;
    // The square is cut at the screen's edges, so `area` can hold fewer than side x side pixels;
    // the count below is compared with the area, not with the side.
    const AreaAverage::PixelArea area = AreaAverage::squareOnScreen(x, y, side, screen->width, screen->height);
    if (area.isEmpty())
        return std::nullopt;
    const auto pixels = pointer.readArea(area);
    if (!pixels || pixels->size() != static_cast<std::size_t>(area.pixelCount()))
        return std::nullopt;
    return AreaAverage::meanColor(*pixels);
}

// Holds the clipboard in this process and blocks until another program takes it over, which counts
// as success. `time` is the one that came with the pick.
int copyAndStay(const PickServices& services, const std::string& text, std::uint32_t time, CliStreams::Diagnostics& err)
{
    const std::unique_ptr<Platform::ClipboardOwner> owner = services.openClipboardOwner();
    std::string error;
    if (!owner->take(text, time, error)) {
        err.report(error);
        return ExitUnavailable;
    }
    if (!owner->serveUntilTakenOver()) {
        err.report("lost the connection to the X11 display; the clipboard is gone with it");
        return ExitUnavailable;
    }
    return ExitOk;
}

// The background half of --copy: takes the clipboard, tells the caller through `report` (an empty message for
// success), lets go of the caller's streams and folder, and serves until the clipboard is taken over.
[[noreturn]] void serveInBackground(
    const PickServices& services, const std::string& text, std::uint32_t time, int report)
{
    // The caller may be gone before it reads the report; the clipboard is still wanted.
    ::signal(SIGPIPE, SIG_IGN);
    bool served = false;
    {
        // The owner lives in an inner scope so that it is destroyed before _exit, which runs no
        // destructors. _exit is used because this is a forked copy: the parent's exit handlers
        // must not run a second time here.
        const std::unique_ptr<Platform::ClipboardOwner> owner = services.openClipboardOwner();
        std::string error;
        const bool taken = owner->take(text, time, error);
        // Success is spelled "ok" so that the parent can tell it from a child that died without
        // writing anything, which it sees as an empty message.
        const std::string message = taken ? "ok" : "failed: " + error;
        [[maybe_unused]] const ssize_t written = ::write(report, message.data(), message.size());
        ::close(report);
        if (taken) {
            // Without this the child would keep the caller's output open, and a program reading
            // the command through a pipe would wait for its end until the clipboard changed hands.
            // If /dev/null cannot be opened, the loop does nothing and the streams stay as they
            // are.
            const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            for (int stream = 0; stream < 3 && null >= 0; ++stream)
                ::dup2(null, stream);
            // A process sitting in the caller's folder would keep its file system from being
            // unmounted.
            [[maybe_unused]] const int moved = ::chdir("/");
            served = owner->serveUntilTakenOver();
        }
    }
    ::_exit(served ? ExitOk : ExitUnavailable);
}

// Forks the child that will own the clipboard and waits only for its report, so the command
// returns once the text has been taken or has failed to be. The child then serves on alone.
int copyInBackground(
    const PickServices& services, const std::string& text, std::uint32_t time, CliStreams::Diagnostics& err)
{
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        err.report(std::string("cannot start the clipboard process: ") + std::strerror(errno));
        return ExitUnavailable;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        err.report(std::string("cannot start the clipboard process: ") + std::strerror(errno));
        ::close(report[0]);
        ::close(report[1]);
        return ExitUnavailable;
    }
    if (child == 0) {
        ::close(report[0]);
        // Does not return, so the code below runs in the parent alone.
        serveInBackground(services, text, time, report[1]);
    }
    ::close(report[1]);
    std::string message;
    char chunk[256];
    // Reads until the pipe ends, which happens when the child closes its end or dies. The parent's
    // own copy of the write end must be closed before this, or the end would never come. A read
    // interrupted by a signal is tried again.
    for (;;) {
        const ssize_t got = ::read(report[0], chunk, sizeof chunk);
        if (got > 0)
            message.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(report[0]);
    if (message == "ok")
        return ExitOk;
    // The text after "failed: ", which is 8 characters long, is the owner's own reason.
    err.report(message.starts_with("failed: ") ? message.substr(8) : "the clipboard process ended early");
    return ExitUnavailable;
}

// The mean of the square of `side` around where the desktop's picker left the pointer, read from the screen
// cast; nullopt with the reason in `error`.
std::optional<ExColor::TColor> averageOfCast(Platform::CastScreen& cast, int side, std::string& error)
{
    const std::optional<Chromapick::Point> pointer = cast.pointerAfterPick();
    if (!pointer) {
        error = "the desktop's screen cast does not show where the pointer is";
        return std::nullopt;
    }
    const Chromapick::Rect screen = cast.screenArea();
    // squareOnScreen cuts against a screen that starts at 0, so the pointer is made relative to
    // the cast's area and the result is moved back afterwards. With an area starting at left 1920
    // and the pointer at 1925, x becomes 5; a square of 5 then starts at 3, which is moved back to
    // 1923.
    AreaAverage::PixelArea area = AreaAverage::squareOnScreen(
        pointer->x - screen.left, pointer->y - screen.top, side, screen.width, screen.height);
    area.left += screen.left;
    area.top += screen.top;
    const auto pixels = area.isEmpty() ? std::nullopt : cast.readArea(area);
    if (!pixels || pixels->size() != static_cast<std::size_t>(area.pixelCount())) {
        error = "cannot read the desktop's screen cast";
        return std::nullopt;
    }
    return AreaAverage::meanColor(*pixels);
}

// The pick through the desktop's colour picker: the colour, or the status to end with. --average reads the
// square from the screen cast, which runs before the click so that its dialog (the first time) comes first.
std::optional<ExColor::TColor> pickThroughDesktop(
    const PickServices& services, const PickOptions& options, CliStreams::Diagnostics& err, int& status)
{
    // Stays null for an average of 1, which is how the code after the pick knows to use the
    // picker's own colour.
    std::unique_ptr<Platform::CastScreen> cast;
    if (options.average != 1) {
        if (!services.openCastScreen) {
            err.report("option '--average' is not available here: no screen cast to read the pixels from");
            status = ExitUnavailable;
            return std::nullopt;
        }
        cast = services.openCastScreen();
        std::string error;
        if (!cast->open(error)) {
            err.report(error);
            status = ExitUnavailable;
            return std::nullopt;
        }
    }
    using Picked = Platform::ColorPick::Result;
    // With a cast open, only the fact that something was picked matters: the picker's colour is
    // dropped in favour of the mean.
    const Picked picked = services.openColorPick()->pick();
    if (picked.kind == Picked::Kind::Picked) {
        if (!cast)
            return picked.color;
        std::string error;
        const std::optional<ExColor::TColor> mean = averageOfCast(*cast, options.average, error);
        if (!mean) {
            err.report(error);
            status = ExitUnavailable;
        }
        return mean;
    }
    // Cancelling is the user's choice, so it sets a status but prints no message.
    if (picked.kind == Picked::Kind::Cancelled) {
        status = ExitFailure;
    } else {
        err.report(picked.error);
        status = ExitUnavailable;
    }
    return std::nullopt;
}

} // namespace

PickServices sessionPickServices()
{
    // Starts from the X11 services because the clipboard owner stays the X11 one under Wayland
    // too.
    PickServices services = x11PickServices();
    if (Platform::currentDisplaySession() != Platform::DisplaySession::Wayland)
        return services;
    services.openColorPick = [] { return std::make_unique<Platform::PortalColorPick>(); };
    // The program's restore token, so that the desktop's dialog comes once for both.
    services.openCastScreen = [] {
        // Opens the settings afresh for each load and each store. The callbacks capture it by
        // value, since this local is gone once the factory has returned.
        const auto settings = [] { return Chromapick::IniFile(Chromapick::SettingsFileName()); };
        return std::make_unique<Platform::PortalCastScreen>(Platform::PortalCastScreen::TokenStore {
            [settings] { return PickerSettings::loadScreenCastToken(settings()); },
            [settings](const std::string& token) {
                Chromapick::IniFile file = settings();
                PickerSettings::storeScreenCastToken(file, token);
            } });
    };
    return services;
}

PickServices x11PickServices()
{
    // The two empty functions test as false, which sends PickCommand to the pointer pick.
    return { [] { return std::make_unique<Platform::X11PointerPick>(); },
        [] { return std::make_unique<Platform::X11ClipboardOwner>(); }, {}, {} };
}

int PickCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err)
{
    return PickCommand(words, out, err, sessionPickServices());
}

int PickCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err,
    const PickServices& services)
{
    int status = ExitOk;
    const auto options = parseOptions(words, err, status);
    if (!options)
        return status;
    if (options->help) {
        out.write(PickHelp);
        return ExitOk;
    }

    using Picked = Platform::PointerPick::Result;
    std::optional<ExColor::TColor> color;
    // Filled in by the pointer pick. After a desktop pick only its kind is set, so that the checks
    // further down let both paths through.
    Picked picked;
    if (services.openColorPick) {
        // On nullopt the function has already set `status` and reported any failure, so there is
        // nothing to add here.
        color = pickThroughDesktop(services, *options, err, status);
        if (!color)
            return status;
        picked.kind = Picked::Kind::Picked; // the click's time is unknown: the clipboard is taken as of now
    } else {
        // The grabs end with this scope, before any process is started for the clipboard.
        const std::unique_ptr<Platform::PointerPick> pointer = services.openPointerPick();
        picked = pointer->pick();
        // Read before waiting for the button to come up, so the pixels are taken as close to the
        // click as possible. A failed read leaves `color` empty, which is reported after the
        // pointer is gone.
        if (picked.kind == Picked::Kind::Picked)
            color = averageAround(*pointer, picked.x, picked.y, options->average);
        pointer->waitForRelease();
    }
    if (picked.kind == Picked::Kind::Cancelled)
        return ExitFailure;
    if (picked.kind == Picked::Kind::Failed) {
        err.report(picked.error);
        return ExitUnavailable;
    }
    if (!color) {
        err.report("cannot read the screen of the X11 display");
        return ExitUnavailable;
    }

    // Kept without the line break, which is added only for the output; the clipboard gets the bare
    // text.
    std::string text;
    appendInTarget(*color, options->target, text);
    // A text that cannot be written must not be left on the clipboard as if it had been.
    if (!out.write(text + "\n") || !out.flush())
        return ExitFailure;
    if (!options->copy)
        return ExitOk;
    return options->foreground ? copyAndStay(services, text, picked.time, err)
                               : copyInBackground(services, text, picked.time, err);
}

} // namespace CliCommands
