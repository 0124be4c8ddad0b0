/*
 * Runs the pick command against scripted fakes of the pointer grab, the clipboard, the desktop's
 * picker and the screen cast, then checks exit status, both output streams and the order of
 * events. A test fills in the fixture's scripts and calls run(), which hands the command openers
 * that build fakes from those scripts. The fakes append to one log, which run() does not clear, so
 * a test that loops over cases and compares the log empties it first. The last two tests call
 * platform functions directly: the conversion of portal colours and the detection of a Wayland
 * session.
 */
#include "cli/CliCommands.h"
#include "cli/PickCommand.h"
#include "platform/DisplaySession.h"
#include "platform/PortalColorPick.h"
#include "platform/fakes/FakeCastScreen.h"
#include "platform/fakes/FakeClipboardOwner.h"
#include "platform/fakes/FakeColorPick.h"
#include "platform/fakes/FakePointerPick.h"
#include "support/MemoryStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Platform::FakeClipboardOwner;
using Platform::FakeColorPick;
using Platform::FakePointerPick;
using Kind = Platform::PointerPick::Result::Kind;
using Log = Platform::FakeLog;

// The three channels differ, so an exchange of red and blue shows in the expected texts.
constexpr ExColor::TColor orange = ExColor::MakeColor(255, 128, 0);
constexpr ExColor::TColor blue = ExColor::MakeColor(0, 0, 255);

// What one run left behind. `out` stays empty when the test passed a stream of its own.
struct PickRun {
    int status;
    std::string out;
    std::string err;
};

// A 640 x 480 screen of single-pixel orange and blue squares (orange where x + y is even), and a clipboard
// that takes what it is given; both write into one log, so that a test sees the order of what happened.
class PickCommandTest : public ::testing::Test {
protected:
    PickCommandTest()
    {
        // Neighbouring pixels always differ, so a read that is off by one column or row yields the
        // other colour.
        m_pointer.pixelAt = [](int x, int y) { return (x + y) % 2 == 0 ? orange : blue; };
        m_pointer.log = &m_log;
        m_clipboard.log = &m_log;
    }

    // Sets the result only; the screen's size, its pixels and the log pointer stay as they were.
    // `time` is the click's time, which the clipboard is later asked to use.
    void clickAt(int x, int y, std::uint32_t time = 1000) { m_pointer.result = { Kind::Picked, x, y, time, {} }; }

    // Runs the command; standard output goes to `out` when one is given, else it is captured.
    PickRun run(std::vector<std::string_view> words, std::FILE* out = nullptr)
    {
        // The last two openers start out empty, which stands for an X11 session: the command then
        // goes to the pointer pick.
        CliCommands::PickServices services {
            [this] { return std::make_unique<FakePointerPick>(m_pointer); },
            [this] { return std::make_unique<FakeClipboardOwner>(m_clipboard); },
            {},
            {},
        };
        // Having this opener at all is what turns the command to the desktop's picker.
        if (m_desktop)
            services.openColorPick = [this] { return std::make_unique<FakeColorPick>(*m_desktop); };
        // Without this opener a Wayland run has no pixels to average, and --average is refused.
        if (m_cast)
            services.openCastScreen = [this] { return std::make_unique<Platform::FakeCastScreen>(*m_cast); };
        TestSupport::MemoryStream capturedOut;
        TestSupport::MemoryStream err;
        CliStreams::Output output(out ? out : capturedOut.file());
        CliStreams::Diagnostics diagnostics(err.file());
        const int status = CliCommands::PickCommand(words, output, diagnostics, services);
        // Flushed before the capture is taken, so that text still held in a buffer is not missed.
        output.flush();
        return { status, capturedOut.take(), err.take() };
    }

    FakePointerPick::Script m_pointer;
    FakeClipboardOwner::Script m_clipboard;
    std::optional<FakeColorPick::Script> m_desktop; // set: a Wayland session
    std::optional<Platform::FakeCastScreen::Script> m_cast; // set: with a screen cast
    // Shared by the fakes through pointers. A forked child writes to its own copy, so its entries
    // never appear here.
    Log m_log;
};

TEST_F(PickCommandTest, AClickPrintsItsPixelAfterTheGrabsEnd)
{
    // 101 + 50 is odd, so the pixel is blue.
    clickAt(101, 50);
    const PickRun html = run({ "--to", "html" });
    EXPECT_EQ(html.status, CliCommands::ExitOk);
    EXPECT_EQ(html.out, "#0000FF\n");
    EXPECT_EQ(html.err, "");
    // The pixel is read while the grab is still held, before "release".
    EXPECT_EQ(m_log, (Log { "pick", "read 101,50 1x1", "release", "end" }));

    // 100 + 50 is even, so the pixel is orange, printed in the notation used when --to is absent.
    // The log is not compared again, as it still holds the first run's entries.
    clickAt(100, 50);
    EXPECT_EQ(run({}).out, "255,128,0\n");
}

TEST_F(PickCommandTest, ACancelPrintsNothingAndLeavesTheClipboardAlone)
{
    // Only the kind changes. A cancel is no error to explain: the status is a failure, but the
    // error stream stays empty.
    m_pointer.result.kind = Kind::Cancelled;
    const PickRun cancelled = run({ "--copy" });
    EXPECT_EQ(cancelled.status, CliCommands::ExitFailure);
    EXPECT_EQ(cancelled.out, "");
    EXPECT_EQ(cancelled.err, "");
    // No "read" and no "take": neither the screen nor the clipboard is touched after a cancel,
    // even with --copy.
    EXPECT_EQ(m_log, (Log { "pick", "release", "end" }));
}

TEST_F(PickCommandTest, TheAverageCountsOnlyThePixelsOnTheScreen)
{
    // `read` is the rectangle the command should ask for, after the square of `side` pixels round
    // the click has been cut to the 640 x 480 screen.
    struct Case {
        const char* name;
        int x, y;
        const char* side;
        const char* read;
        const char* out;
    };
    // A 3 x 3 square centred on orange holds five orange and four blue pixels: red 5 * 255 / 9 =
    // 141.7, green 5 * 128 / 9 = 71.1, blue 4 * 255 / 9 = 113.3, each rounded to the nearest.
    // Centred on blue the counts swap. In a corner only 2 x 2 pixels remain, two of each colour,
    // and 127.5 rounds up to 128. At the top edge the two rows above the screen are dropped,
    // leaving 5 x 3.
    const Case cases[] = {
        { "inside, on orange", 100, 100, "3", "read 99,99 3x3", "142,71,113\n" },
        { "inside, on blue", 101, 100, "3", "read 100,99 3x3", "113,57,142\n" },
        { "top-left corner", 0, 0, "3", "read 0,0 2x2", "128,64,128\n" },
        { "bottom-right corner", 639, 479, "3", "read 638,478 2x2", "128,64,128\n" },
        // Eight orange and seven blue pixels: 136.0, 68.3, 119.0.
        { "top edge", 320, 0, "5", "read 318,0 5x3", "136,68,119\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        clickAt(c.x, c.y);
        const PickRun picked = run({ "--average", c.side });
        EXPECT_EQ(picked.status, CliCommands::ExitOk);
        EXPECT_EQ(picked.out, c.out);
        EXPECT_EQ(m_log, (Log { "pick", c.read, "release", "end" }));
    }
}

TEST_F(PickCommandTest, AFailedPickOrAnUnreadableScreenIsReported)
{
    // The first two cases fail in the pick itself, whose message is passed on. The other two fail
    // after a good click, on a missing size or unreadable pixels, and share one message.
    struct Case {
        const char* name;
        std::string displayError; // empty: the click works, the screen does not
        bool hasSize;
        bool readable;
        const char* err;
    };
    const Case cases[] = {
        { "no display", "cannot open the X11 display :9", true, true,
            "chromapick-cli: cannot open the X11 display :9\n" },
        { "grab held", "another client holds the pointer", true, true,
            "chromapick-cli: another client holds the pointer\n" },
        { "no screen size", "", false, true, "chromapick-cli: cannot read the screen of the X11 display\n" },
        { "pixels unreadable", "", true, false, "chromapick-cli: cannot read the screen of the X11 display\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        if (c.displayError.empty())
            clickAt(5, 5);
        else
            m_pointer.result = { Kind::Failed, 0, 0, 0, c.displayError };
        // Size and readability are set anew in every case, because the script outlives the loop's
        // turn.
        m_pointer.screen = c.hasSize ? std::optional(Platform::PointerPick::Size { 640, 480 }) : std::nullopt;
        m_pointer.readable = c.readable;
        const PickRun failed = run({ "--copy", "--foreground" });
        EXPECT_EQ(failed.status, CliCommands::ExitUnavailable);
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(failed.err, c.err);
        // The grabs end either way, and nothing reaches the clipboard.
        EXPECT_EQ(m_log.back(), "end");
        // The clipboard fake logs an "end" of its own, so a single one also shows that no
        // clipboard was opened.
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "end"), 1);
    }
}

TEST_F(PickCommandTest, CopyInTheForegroundHandsTheTextOverAsOfTheClick)
{
    // A time unlike the default of 1000, so that the log proves the click's own time was handed
    // over.
    clickAt(100, 100, 4242);
    const PickRun copied = run({ "--copy", "--foreground", "--to", "hex", "--average", "3" });
    EXPECT_EQ(copied.status, CliCommands::ExitOk);
    // The average 142,71,113 is 8E, 47, 71 in hex, and this notation puts blue first.
    EXPECT_EQ(copied.out, "0x71478E\n");
    EXPECT_EQ(copied.err, "");
    // The first "end" belongs to the pointer pick, the second to the clipboard: the grab is over
    // before the clipboard is taken.
    EXPECT_EQ(m_log, (Log { "pick", "read 99,99 3x3", "release", "end", "take 0x71478E at 4242", "serve", "end" }));
}

TEST_F(PickCommandTest, AClipboardThatCannotBeHadOrKeptIsReported)
{
    // `refusal` is the error met when taking the clipboard, empty when it is granted.
    // `servedToTheEnd` is false when the display goes away while the text is being served.
    struct Case {
        const char* name;
        std::string refusal;
        bool servedToTheEnd;
        const char* err;
    };
    const Case cases[] = {
        { "refused", "the X11 server did not hand over the clipboard", true,
            "chromapick-cli: the X11 server did not hand over the clipboard\n" },
        { "display gone", "", false,
            "chromapick-cli: lost the connection to the X11 display; the clipboard is gone with it\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickAt(100, 100);
        m_clipboard.refusal = c.refusal;
        m_clipboard.servedToTheEnd = c.servedToTheEnd;
        const PickRun failed = run({ "--copy", "--foreground" });
        EXPECT_EQ(failed.status, CliCommands::ExitUnavailable);
        // The colour is printed before the clipboard is tried, so the user has it even when the
        // copy fails.
        EXPECT_EQ(failed.out, "255,128,0\n");
        EXPECT_EQ(failed.err, c.err);
    }
}

// The background process is a child of the test: the parent learns through it whether the clipboard was had.
TEST_F(PickCommandTest, CopyInTheBackgroundReportsWhatItsProcessFound)
{
    // `status` is what the command returns in the parent, `childStatus` the exit status of the
    // process left to serve the clipboard.
    struct Case {
        const char* name;
        std::string refusal;
        int status;
        const char* err;
        int childStatus;
    };
    const Case cases[] = {
        { "taken", "", CliCommands::ExitOk, "", CliCommands::ExitOk },
        { "refused", "the X11 server did not hand over the clipboard", CliCommands::ExitUnavailable,
            "chromapick-cli: the X11 server did not hand over the clipboard\n", CliCommands::ExitUnavailable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        clickAt(100, 100);
        m_clipboard.refusal = c.refusal;
        // Without --foreground the command forks, and the parent returns here while the child
        // takes the clipboard.
        const PickRun copied = run({ "--copy", "--to", "delphi" });
        EXPECT_EQ(copied.status, c.status);
        // Delphi's notation runs blue, green, red, so orange (255, 128, 0) becomes 00, 80, FF
        // after the leading 00.
        EXPECT_EQ(copied.out, "$000080FF\n");
        EXPECT_EQ(copied.err, c.err);
        // The clipboard was taken in the child, not here.
        EXPECT_EQ(m_log, (Log { "pick", "read 100,100 1x1", "release", "end" }));
        int childStatus = -1;
        // Waits for any child, which is unambiguous only because each case reaps its own before
        // the next one starts.
        ASSERT_GT(::waitpid(-1, &childStatus, 0), 0);
        // The exit status has a meaning only when the child ended by exiting, not by a signal.
        ASSERT_TRUE(WIFEXITED(childStatus));
        EXPECT_EQ(WEXITSTATUS(childStatus), c.childStatus);
    }
}

TEST_F(PickCommandTest, AnUnwrittenTextNeverReachesTheClipboard)
{
    clickAt(100, 100);
    // Writes to this Linux device fail for lack of space. A short text sits in the stream's buffer
    // first, so the failure appears only at a flush, and the command has to see it before it turns
    // to the clipboard.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const PickRun unwritten = run({ "--copy", "--foreground" }, full);
    std::fclose(full);
    EXPECT_EQ(unwritten.status, CliCommands::ExitFailure);
    // The log ends with the pick: no "take" follows.
    EXPECT_EQ(m_log, (Log { "pick", "read 100,100 1x1", "release", "end" }));
}

// Under Wayland the desktop's picker answers; the X11 pointer pick is never opened.
TEST_F(PickCommandTest, UnderWaylandTheDesktopsPickerAnswers)
{
    using DesktopKind = Platform::ColorPick::Result::Kind;
    // `result` is the desktop picker's answer. An X11 "pick" entry would make the comparison with
    // `log` fail.
    struct Case {
        const char* name;
        Platform::ColorPick::Result result;
        std::vector<std::string_view> words;
        int status;
        const char* out;
        const char* err;
        Log log;
    };
    // The desktop's result carries no click time, so the text is taken at time 0. In the "average"
    // case the log is empty: the option is refused before the picker opens, so the user is not
    // asked for a click that cannot be used.
    const Case cases[] = {
        { "picked", { DesktopKind::Picked, orange, {} }, { "--to", "html" }, CliCommands::ExitOk, "#FF8000\n", "",
            { "desktop pick", "end" } },
        { "copied as of now", { DesktopKind::Picked, blue, {} }, { "--copy", "--foreground" }, CliCommands::ExitOk,
            "0,0,255\n", "", { "desktop pick", "end", "take 0,0,255 at 0", "serve", "end" } },
        { "cancelled", { DesktopKind::Cancelled, 0, {} }, { "--copy" }, CliCommands::ExitFailure, "", "",
            { "desktop pick", "end" } },
        { "failed", { DesktopKind::Failed, 0, "no desktop portal on the session bus" }, {},
            CliCommands::ExitUnavailable, "", "chromapick-cli: no desktop portal on the session bus\n",
            { "desktop pick", "end" } },
        { "average", { DesktopKind::Picked, orange, {} }, { "--average", "3" }, CliCommands::ExitUnavailable, "",
            "chromapick-cli: option '--average' is not available here: no screen cast to read the pixels from\n", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        m_desktop = FakeColorPick::Script { c.result, &m_log };
        const PickRun picked = run(c.words);
        EXPECT_EQ(picked.status, c.status);
        EXPECT_EQ(picked.out, c.out);
        EXPECT_EQ(picked.err, c.err);
        EXPECT_EQ(m_log, c.log);
    }
}

// Under Wayland --average reads the square from the screen cast, opened before the desktop's picker takes the
// click, around where the picker left the pointer; the picked colour itself is not used.
TEST_F(PickCommandTest, UnderWaylandTheAverageComesFromTheScreenCast)
{
    using DesktopKind = Platform::ColorPick::Result::Kind;
    // `openError` is empty when the cast opens. `pointer` is where the cast shows the pointer
    // after the pick, or nothing when it does not show it.
    struct Case {
        const char* name;
        std::string openError;
        std::optional<Chromapick::Point> pointer;
        DesktopKind desktop;
        int status;
        const char* out;
        const char* err;
        Log log;
    };
    // 1100 + 100 is even, so that square is centred on orange and averages as under X11. The cast
    // begins at x = -200, y = 0, so at its left edge only columns -200 and -199 and rows 0 and 1
    // remain, two pixels of each colour. A refused cast ends the run before the desktop's picker
    // is shown. Once open, the cast outlasts the picker and ends last.
    const Case cases[] = {
        { "inside the second monitor", {}, Chromapick::Point { 1100, 100 }, DesktopKind::Picked, CliCommands::ExitOk,
            "142,71,113\n", "", { "cast open", "desktop pick", "end", "cast read 1099,99 3x3", "cast end" } },
        { "at the left edge", {}, Chromapick::Point { -200, 0 }, DesktopKind::Picked, CliCommands::ExitOk,
            "128,64,128\n", "", { "cast open", "desktop pick", "end", "cast read -200,0 2x2", "cast end" } },
        { "no cast", "the screen cast was refused", Chromapick::Point { 5, 5 }, DesktopKind::Picked,
            CliCommands::ExitUnavailable, "", "chromapick-cli: the screen cast was refused\n",
            { "cast open", "cast end" } },
        { "cancelled", {}, Chromapick::Point { 5, 5 }, DesktopKind::Cancelled, CliCommands::ExitFailure, "", "",
            { "cast open", "desktop pick", "end", "cast end" } },
        { "the pointer left the cast", {}, std::nullopt, DesktopKind::Picked, CliCommands::ExitUnavailable, "",
            "chromapick-cli: the desktop's screen cast does not show where the pointer is\n",
            { "cast open", "desktop pick", "end", "cast end" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        // The picker always answers blue, so a command that used its colour would print 0,0,255
        // instead of the average.
        m_desktop = FakeColorPick::Script { { c.desktop, blue, {} }, &m_log };
        // Testing the remainder against 0 also works left of the origin, where an odd sum leaves
        // -1 rather than 1.
        m_cast = Platform::FakeCastScreen::Script { c.openError, c.pointer, { -200, 0, 1480, 480 },
            [](int x, int y) { return (x + y) % 2 == 0 ? orange : blue; }, &m_log };
        const PickRun picked = run({ "--average", "3" });
        EXPECT_EQ(picked.status, c.status);
        EXPECT_EQ(picked.out, c.out);
        EXPECT_EQ(picked.err, c.err);
        EXPECT_EQ(m_log, c.log);
    }
}

TEST(PortalColor, EveryStepRoundsToItselfAndTheRangeIsClamped)
{
    for (int k = 0; k <= 255; ++k) {
        SCOPED_TRACE(k);
        const double exact = k / 255.0;
        // A channel may arrive a rounding error away from k / 255: the nearest double on either
        // side, or the value after a trip through float. At 255 the upper neighbour lies above 1
        // and has to be clamped.
        for (const double sent : { exact, std::nextafter(exact, 0.0), std::nextafter(exact, 2.0),
                 static_cast<double>(static_cast<float>(exact)) }) {
            // Red takes the disturbed value, green the exact one and blue its complement, so
            // exchanged channels would show as well.
            const ExColor::TColor color = Platform::colorFromPortal(sent, exact, 1.0 - exact);
            EXPECT_EQ(color, ExColor::MakeColor(k, k, 255 - k));
        }
    }
    // Halfway between two steps goes up; a truncating conversion would give 127.
    EXPECT_EQ(Platform::colorFromPortal(127.5 / 255.0, 0.0, 0.0), ExColor::MakeColor(128, 0, 0));
    // Below 0 gives 0, above 1 gives 255, and a value that is not a number counts as 0.
    EXPECT_EQ(Platform::colorFromPortal(-0.5, 1.5, std::nan("")), ExColor::MakeColor(0, 255, 0));
}

TEST(DisplaySession, WaylandIsFoundByEitherVariable)
{
    using Platform::DisplaySession;
    // A null pointer is an unset variable, which is kept apart from one set to an empty text.
    struct Case {
        const char* waylandDisplay;
        const char* sessionType;
        DisplaySession expected;
    };
    // An empty display name counts as none. A display name decides for Wayland even against a
    // session type of "x11"; without one, only the type "wayland" does.
    const Case cases[] = {
        { nullptr, nullptr, DisplaySession::X11 },
        { "", "x11", DisplaySession::X11 },
        { "", "tty", DisplaySession::X11 },
        { "wayland-0", nullptr, DisplaySession::Wayland },
        { "wayland-0", "x11", DisplaySession::Wayland },
        { nullptr, "wayland", DisplaySession::Wayland },
    };
    // The message replaces null pointers, which must not be streamed as text.
    for (const Case& c : cases)
        EXPECT_EQ(Platform::detectDisplaySession(c.waylandDisplay, c.sessionType), c.expected)
            << (c.waylandDisplay ? c.waylandDisplay : "(unset)") << " " << (c.sessionType ? c.sessionType : "(unset)");
}

} // namespace
